// show: the summary of a table and its dump, or the table as JSON.
#include "Command.h"
#include "Commands.h"

namespace xcadmap {
namespace {

class ShowCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "show",
        "Print a summary of the table (format version, references, instances, root reference) "
        "followed by its dump.");
    app->add_option("FILE", file_, "Mapping text ('-': standard input)")
        ->required()
        ->type_name("FILE");
    CLI::Option* summary =
        app->add_flag("--summary", summary_, "Print the summary lines only, without the dump")
            ->group("Output");
    app->add_flag("--json", json_,
                  "Print the table as one JSON object: file, version, envelope, counts, root "
                  "and the references with their instances and every field")
        ->group("Output")
        ->excludes(summary);
    return app;
  }
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override {
    return RunShow(context, file_,
                   json_      ? ShowForm::kJson
                   : summary_ ? ShowForm::kSummary
                              : ShowForm::kFull);
  }

 private:
  std::string file_;
  bool summary_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() { return std::make_unique<ShowCommand>(); }

}  // namespace xcadmap
