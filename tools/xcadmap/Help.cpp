// help: the help of the program or of one of its commands.
#include <cstdio>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "HelpText.h"
#include "Text.h"
#include "Usage.h"

namespace xcadmap {
namespace {

// Prints help on the normal output with a success status, and reports an unknown command on
// standard error with kExitError.
class HelpCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand("help", "Describe xcadmap, or one of its commands.");
    app->add_option("COMMAND", command_, "The command to describe")->type_name("COMMAND");
    return app;
  }
  std::vector<std::string> ArgumentWords(const Program& program) const override {
    // Taken from the program's visible commands at the time of the call, so the words need no list
    // of their own to keep in step.
    std::vector<std::string> names;
    for (const Command* command : program.Visible()) names.push_back(command->app->get_name());
    return names;
  }
  int Run(Context& context) override {
    const Program& program = *context.program;
    // Stays null when no COMMAND was given, which HelpText takes as a request for the program's
    // own help.
    const Command* command = nullptr;
    if (!command_.empty()) {
      command = program.Find(command_);
      if (command == nullptr) {
        // A suggestion is preferred; when there is none, the plain message names the unknown word.
        // The diagnostic's file is left empty because the fault lies in the command line.
        std::string reason = Suggestion(*program.app, {command_});
        if (reason.empty()) reason = "'" + QuoteName(command_) + "' is not an xcadmap command";
        Diagnostic diagnostic;
        diagnostic.reason = reason;
        std::fprintf(stderr, "%s\n", FormatDiagnostic(diagnostic, context.color_err).c_str());
        return kExitError;
      }
    }
    const std::string text = HelpText(program, command, HelpWidth());
    std::fwrite(text.data(), 1, text.size(), context.out);
    return kExitOk;
  }

 private:
  std::string command_;
};

}  // namespace

std::unique_ptr<Command> MakeHelpCommand() { return std::make_unique<HelpCommand>(); }

}  // namespace xcadmap
