// diff: two texts compared as tables, by the comparison that the tools and the Python module
// share.
#include <cstdio>
#include <string>
#include <string_view>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "MappingDiff.h"
#include "Text.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

// Writes text pieces line by line, each line coloured by its mark: "+ " added, "- " removed,
// "~ " changed; without colour the pieces go out as they come.
class LineWriter {
 public:
  LineWriter(std::FILE* out, bool color) : out_(out), color_(color) {}
  ~LineWriter() { Flush(); }
  void Write(std::string_view piece) {
    if (!color_) {
      std::fwrite(piece.data(), 1, piece.size(), out_);
      return;
    }
    for (const char c : piece) {
      line_ += c;
      if (c == '\n') Flush();
    }
  }
  void Flush() {
    if (line_.empty()) return;
    std::string text = line_;
    const bool ends = text.back() == '\n';
    if (ends) text.pop_back();
    if (text.rfind("+ ", 0) == 0) {
      text = Paint(text, Style::kAdded, true);
    } else if (text.rfind("- ", 0) == 0) {
      text = Paint(text, Style::kRemoved, true);
    } else if (text.rfind("~ ", 0) == 0) {
      text = Paint(text, Style::kChanged, true);
    }
    if (ends) text += '\n';
    std::fwrite(text.data(), 1, text.size(), out_);
    line_.clear();
  }

 private:
  std::FILE* out_;
  bool color_;
  std::string line_;
};

}  // namespace

int RunDiff(Context& context, const std::string& old_path, const std::string& new_path,
            DiffForm form) {
  XCADMappingTable before;
  int loaded = LoadTable(context, old_path, before, nullptr);
  if (loaded != kExitOk) return loaded;
  XCADMappingTable after;
  loaded = LoadTable(context, new_path, after, nullptr);
  if (loaded != kExitOk) return loaded;

  const xcadtools::DiffFormat format = form == DiffForm::kJson   ? xcadtools::DiffFormat::kJson
                                       : form == DiffForm::kText ? xcadtools::DiffFormat::kText
                                                                 : xcadtools::DiffFormat::kSummary;
  const bool quiet = form == DiffForm::kQuiet;
  LineWriter writer(context.out, context.color_out && form == DiffForm::kText);
  const bool equal =
      xcadtools::WriteTableDiff(before, after, DisplayName(old_path), DisplayName(new_path), format,
                                [&writer, quiet](std::string_view piece) {
                                  if (!quiet) writer.Write(piece);
                                });
  return equal ? kExitOk : kExitNegative;
}

namespace {

class DiffCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "diff",
        "Compare two texts as tables: references and instances added, removed and changed, "
        "matched by XCAD identifier (instances within their reference). Exit 0 when the tables "
        "are equal, 1 when they differ.");
    app->add_option("OLD", old_, "Mapping text of the old state")->required()->type_name("OLD");
    app->add_option("NEW", new_, "Mapping text of the new state")->required()->type_name("NEW");
    CLI::Option* json =
        app->add_flag("--json", json_, "Write the differences as one JSON object, for scripts")
            ->group("Output");
    CLI::Option* stat =
        app->add_flag("--stat", stat_,
                      "Print only the counts of what was added, removed and changed")
            ->group("Output");
    CLI::Option* quiet = app->add_flag("-q,--quiet", quiet_,
                                       "Print nothing: the exit status alone tells equal or not")
                             ->group("Output");
    json->excludes(stat)->excludes(quiet);
    stat->excludes(quiet);
    return app;
  }
  std::string Validate() override {
    if (old_ == "-" && new_ == "-") {
      return "diff reads standard input once: give '-' for OLD or for NEW, not for both";
    }
    return std::string();
  }
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override {
    return RunDiff(context, old_, new_,
                   json_    ? DiffForm::kJson
                   : stat_  ? DiffForm::kStat
                   : quiet_ ? DiffForm::kQuiet
                            : DiffForm::kText);
  }

 private:
  std::string old_;
  std::string new_;
  bool json_ = false;
  bool stat_ = false;
  bool quiet_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }

}  // namespace xcadmap
