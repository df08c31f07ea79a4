// unpack: the table written as plain, indented JSON of the current version.
#include "Command.h"
#include "Commands.h"

namespace xcadmap {
namespace {

class UnpackCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "unpack",
        "Write the table as plain, indented JSON of the current version (legacy texts are "
        "thereby upgraded).");
    app->add_option("FILE", file_, "Mapping text ('-': standard input)")
        ->required()
        ->type_name("FILE");
    return app;
  }
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override { return RunUnpack(context, file_); }

 private:
  std::string file_;
};

}  // namespace

std::unique_ptr<Command> MakeUnpackCommand() { return std::make_unique<UnpackCommand>(); }

}  // namespace xcadmap
