/*
 * Builds the parser and looks commands up through Visible, which skips those with an empty group
 * and needs each command's app set beforehand.
 */
#include "Command.h"

namespace xcadmap {

Program::Program() : app(std::make_unique<CLI::App>()) {}

std::vector<const Command*> Program::Visible() const {
  std::vector<const Command*> visible;
  for (const std::unique_ptr<Command>& command : commands) {
    if (!command->app->get_group().empty()) visible.push_back(command.get());
  }
  return visible;
}

const Command* Program::Find(const std::string& name) const {
  for (const Command* command : Visible()) {
    if (command->app->get_name() == name) return command;
  }
  return nullptr;
}

}  // namespace xcadmap
