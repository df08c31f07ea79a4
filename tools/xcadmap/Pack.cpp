// pack: the table written as the library stores it.
#include "Command.h"
#include "Commands.h"

namespace xcadmap {
namespace {

class PackCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "pack",
        "Write the table as the library writes it: current version, in the compressed "
        "envelope, exactly as stored (no line break after it).");
    app->add_option("FILE", file_, "Mapping text ('-': standard input)")
        ->required()
        ->type_name("FILE");
    return app;
  }
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override { return RunPack(context, file_); }

 private:
  std::string file_;
};

}  // namespace

std::unique_ptr<Command> MakePackCommand() { return std::make_unique<PackCommand>(); }

}  // namespace xcadmap
