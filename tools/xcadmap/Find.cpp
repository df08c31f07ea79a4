// find: the references and instances whose XCAD or PLM identifier is one of those asked for.
#include "Command.h"
#include "Commands.h"

namespace xcadmap {
namespace {

class FindCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "find",
        "Print the references and instances whose XCAD or PLM (Tesmo) identifier is one of the "
        "IDs given. Exit 0 when some matched, 1 when none did.");
    app->add_option("FILE", file_,
                    "Mapping text ('-': standard input); with --files-from, the "
                    "first ID")
        ->type_name("FILE");
    app->add_option("ID", ids_, "XCAD or PLM identifiers")->type_name("ID");
    app->add_flag("--json", json_,
                  "Print {\"file\", \"ids\", \"matches\"} as one JSON object per file, one a line")
        ->group("Output");
    app->add_option("--files-from", files_from_,
                    "Search the files named in LIST ('-': standard input), one a line; every "
                    "argument is then an ID")
        ->type_name("LIST")
        ->group("Input");
    app->add_flag("-0,--null", null_, "The names in LIST are separated by NUL characters")
        ->group("Input");
    return app;
  }
  std::vector<std::string> Forms() const override {
    return {"[OPTIONS] FILE ID...", "[OPTIONS] --files-from LIST ID..."};
  }
  std::string Validate() override {
    if (!files_from_.empty() && !file_.empty()) {
      // With a list every argument is an identifier.
      ids_.insert(ids_.begin(), file_);
      file_.clear();
    }
    if (files_from_.empty() && file_.empty()) return "find needs a FILE and an ID";
    if (ids_.empty()) return "find needs at least one ID";
    if (null_ && files_from_.empty()) return "-0 tells how LIST is separated: give --files-from";
    return std::string();
  }
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override {
    std::vector<std::string> paths;
    if (!file_.empty()) paths.push_back(file_);
    if (!files_from_.empty() && !ReadFileList(context, files_from_, null_, paths)) {
      return kExitError;
    }
    return RunFind(context, paths, ids_, json_);
  }

 private:
  std::string file_;
  std::vector<std::string> ids_;
  bool json_ = false;
  std::string files_from_;
  bool null_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeFindCommand() { return std::make_unique<FindCommand>(); }

}  // namespace xcadmap
