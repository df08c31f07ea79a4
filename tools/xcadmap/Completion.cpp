// completion: the completion script of a shell.
#include <algorithm>

#include "Command.h"
#include "Commands.h"
#include "CompletionScripts.h"

namespace xcadmap {
namespace {

// Prints its script through the same CompletionShells list that it checks SHELL against and offers
// as words for its own argument, so the three cannot drift apart.
class CompletionCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "completion",
        "Print the completion script for SHELL (bash, zsh, fish or powershell). bash: source "
        "it, or install it as bash-completion/completions/xcadmap; zsh: install it as _xcadmap "
        "in a folder of $fpath; fish: install it as ~/.config/fish/completions/xcadmap.fish; "
        "PowerShell: dot-source it from $PROFILE.");
    // CLI11 keeps a reference to shell_ and fills it while parsing, so this object must stay alive
    // until parsing is done.
    app->add_option("SHELL", shell_, "bash, zsh, fish or powershell")
        ->required()
        ->type_name("SHELL");
    return app;
  }
  std::string Validate() override {
    const std::vector<std::string> shells = CompletionShells();
    if (std::find(shells.begin(), shells.end(), shell_) == shells.end()) {
      return "completion knows the shells bash, zsh, fish and powershell, not '" + shell_ + "'";
    }
    return std::string();
  }
  std::vector<std::string> ArgumentWords(const Program&) const override {
    return CompletionShells();
  }
  // Needs context.program set, since it is dereferenced here, and relies on Validate having
  // refused unknown names, for which CompletionScript returns an empty text.
  int Run(Context& context) override {
    const std::string script = CompletionScript(*context.program, shell_);
    std::fwrite(script.data(), 1, script.size(), context.out);
    return kExitOk;
  }

 private:
  std::string shell_;
};

}  // namespace

std::unique_ptr<Command> MakeCompletionCommand() { return std::make_unique<CompletionCommand>(); }

}  // namespace xcadmap
