// check: reads each text and tells whether the library takes it, and if not where and why.
#include <algorithm>

#include "Command.h"
#include "Commands.h"

namespace xcadmap {
namespace {

constexpr int kMostJobs = 1024;

class CheckCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "check",
        "Read each text and print 'FILE: OK', or the diagnostic 'FILE:LINE:COLUMN: error: "
        "REASON [KIND, STATUS]' with where the reader stopped, why, the kind of refusal and the "
        "library's status. Exit 0 when every text is OK, 1 when some was refused, 2 when some "
        "file could not be read.");
    app->add_option("FILE", files_, "Mapping texts ('-': standard input)")->type_name("FILE");
    CLI::Option* json =
        app->add_flag("--json", json_,
                      "Print a JSON list of {\"file\", \"ok\", \"status\", \"statusName\", "
                      "\"kind\", \"reason\", \"xcadId\", \"line\", \"column\"}, one per file")
            ->group("Output");
    app->add_flag("--json-lines", json_lines_,
                  "Print one such JSON object per line, each as soon as its file is done, in the "
                  "order given: batches of files concatenate into valid JSON Lines")
        ->group("Output")
        ->excludes(json);
    app->add_option("--files-from", files_from_,
                    "Check the files named in LIST ('-': standard input), one a line, after "
                    "those named as arguments")
        ->type_name("LIST")
        ->group("Input");
    app->add_flag("-0,--null", null_, "The names in LIST are separated by NUL characters")
        ->group("Input");
    app->add_option("-j,--jobs", jobs_text_,
                    "Check N files at a time; the results keep the order given and are the "
                    "same as those of one at a time")
        ->type_name("N")
        ->group("Input");
    return app;
  }
  std::vector<std::string> Forms() const override {
    return {"[OPTIONS] FILE...", "[OPTIONS] --files-from LIST [FILE...]"};
  }
  std::string Validate() override {
    if (files_.empty() && files_from_.empty()) return "check needs a FILE or --files-from LIST";
    if (null_ && files_from_.empty()) return "-0 tells how LIST is separated: give --files-from";
    if (files_from_ == "-" && std::count(files_.begin(), files_.end(), "-") > 0) {
      return "check reads standard input once: give '-' for LIST or for a FILE, not for both";
    }
    if (!jobs_text_.empty()) {
      const bool digits =
          jobs_text_.size() <= 4 && std::all_of(jobs_text_.begin(), jobs_text_.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
      jobs_ = digits ? std::stoi(jobs_text_) : 0;
      if (jobs_ < 1 || jobs_ > kMostJobs) {
        return "the number of jobs is a whole number from 1 to " + std::to_string(kMostJobs) +
               ", not '" + jobs_text_ + "'";
      }
    }
    return std::string();
  }
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override {
    std::vector<std::string> paths = files_;
    if (!files_from_.empty() && !ReadFileList(context, files_from_, null_, paths)) {
      return kExitError;
    }
    return RunCheck(context, paths,
                    json_lines_ ? CheckForm::kJsonLines
                    : json_     ? CheckForm::kJson
                                : CheckForm::kText,
                    jobs_);
  }

 private:
  std::vector<std::string> files_;
  bool json_ = false;
  bool json_lines_ = false;
  std::string files_from_;
  bool null_ = false;
  std::string jobs_text_;
  int jobs_ = 1;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace xcadmap
