// check: reads each text and tells whether the library takes it, and if not where and why.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include <algorithm>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "MappingInput.h"
#include "Progress.h"
#include "TableFields.h"
#include "Text.h"
#include "VRNOmxJsonObject.h"
#include "VRNUnicodeString.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

// What checking one file gave: its result text, its error line and the library's log lines.
struct CheckOutcome {
  // Starts as kUnreadable, and the paths that could not read or check a file rely on that by
  // leaving it alone. kFailed leads to exit status 1 and kUnreadable to 2.
  enum Kind { kOk, kFailed, kUnreadable } kind = kUnreadable;
  std::string out;
  std::string err;
  std::string log;
};

// One file's result as one JSON object, through the JSON model's writer: a text read
// (`result` set) or an input that was not read (`result` null, `outcome` telling why).
std::string CheckJson(const std::string& path, const LoadResult* result, int outcome,
                      const std::string& error) {
  const auto key = JsonKey;
  VRNOmxJsonObject entry;
  entry.PutString(key("file"), VRNUnicodeString(path));
  if (result == nullptr) {
    // The library never saw this text, so there is no status to give: the two status fields are
    // null rather than a made-up code.
    entry.PutBoolean(key("ok"), false).PutNull(key("status")).PutNull(key("statusName"));
    if (outcome == kExitNegative) {
      entry.PutString(key("kind"), VRNUnicodeString("over-limit"));
    } else {
      entry.PutNull(key("kind"));
    }
    // These fields are filled even without a position, so an object has the same nine keys whether
    // or not the text was read.
    entry.PutString(key("reason"), VRNUnicodeString(error))
        .PutString(key("xcadId"), VRNUnicodeString())
        .PutInteger(key("line"), 0)
        .PutInteger(key("column"), 0);
    return entry.ToString().Utf8();
  }
  // "0x", eight digits and the closing NUL take 11 of the 16 bytes. The cast prints a negative
  // status as its bit pattern: -1 would give 0xFFFFFFFF.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result->status));
  entry.PutBoolean(key("ok"), result->ok())
      .PutString(key("status"), VRNUnicodeString(hex))
      .PutString(key("statusName"), VRNUnicodeString(StatusName(result->status)))
      .PutString(key("kind"), VRNUnicodeString(result->ok() ? "none" : result->kind))
      .PutString(key("reason"), VRNUnicodeString(result->reason))
      .PutString(key("xcadId"), VRNUnicodeString(result->xcad_id))
      .PutInteger(key("line"), result->line)
      .PutInteger(key("column"), result->column);
  return entry.ToString().Utf8();
}

// Puts the result and the diagnostics into the outcome instead of printing them, because it may
// run on a pool thread while the calling thread prints other files. RunCheck's emit writes them
// later.
CheckOutcome CheckOne(const Context& context, const std::string& path, CheckForm form) {
  CheckOutcome outcome;
  std::string text;
  std::string error;
  const bool json = form != CheckForm::kText;
  const int read = ReadInput(context, path, /*show_progress=*/false, text, error);
  if (read != kExitOk) {
    // An input over the limit is refused for what it holds: a failed text like any other, told
    // where the results go. One that cannot be read is an error of the system.
    const Diagnostic diagnostic = InputDiagnostic(path, read, error);
    if (read == kExitNegative) {
      outcome.kind = CheckOutcome::kFailed;
      if (!json) outcome.out = FormatDiagnostic(diagnostic, context.color_out) + "\n";
    } else {
      // The kind stays kUnreadable here. In a JSON form such a file gives both this line on
      // standard error and an object in the results, while an over-limit one gives the object
      // alone.
      outcome.err = FormatDiagnostic(diagnostic, context.color_err) + "\n";
    }
    if (json) outcome.out = CheckJson(path, nullptr, read, error);
    return outcome;
  }
  LoadResult result;
  {
    // Each text gets a fresh table that is dropped at the end of this block; only the LoadResult
    // is kept, so memory does not grow with the tables already checked.
    XCADMappingTable table;
    // The buffer is set for this thread only, so log lines of files being checked on other threads
    // do not land in this outcome.
    CollectLogLines(context.log ? &outcome.log : nullptr);
    result = LoadMappingText(std::move(text), table);
    CollectLogLines(nullptr);
  }
  outcome.kind = result.ok() ? CheckOutcome::kOk : CheckOutcome::kFailed;
  if (json) {
    outcome.out = CheckJson(path, &result, kExitOk, "");
  } else if (result.ok()) {
    outcome.out = DisplayName(path) + ": " + Paint("OK", Style::kGood, context.color_out) + "\n";
  } else {
    outcome.out = FormatDiagnostic(ReadDiagnostic(path, result), context.color_out) + "\n";
  }
  return outcome;
}

// Runs `work` for 0..count-1 on up to `jobs` threads and hands each outcome to `emit` in index
// order, as soon as it and all before it are done: the output is the same whatever the number of
// threads.
template <typename Work, typename Emit>
void RunInOrder(std::size_t count, int jobs, Work work, Emit emit) {
  // No more threads than files: 8 jobs for 3 files give 3 threads. A job count below 1 counts as
  // 1, and with no files the serial loop does nothing.
  const std::size_t threads = std::min<std::size_t>(jobs > 1 ? jobs : 1, count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) emit(i, work(i));
    return;
  }
  // One slot for each index, sized once; a slot stays empty until its file is done, which is what
  // the printing loop waits for.
  std::vector<std::optional<CheckOutcome>> done(count);
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // The atomic counter gives each index to exactly one thread. With 3 files and 2 threads, 0,
      // 1 and 2 are worked on, then each thread draws a number of 3 or more and ends.
      for (std::size_t i = next++; i < count; i = next++) {
        CheckOutcome outcome = work(i);
        // Taken only after the work is done, so files are checked in parallel and only the
        // hand-over is serialized.
        std::lock_guard<std::mutex> lock(mutex);
        done[i] = std::move(outcome);
        ready.notify_all();
      }
    });
  }
  for (std::size_t i = 0; i < count; ++i) {
    CheckOutcome outcome;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // If the files finish in the order 2, 0, 1, then 0 is emitted once it is done, 1 after it,
      // and 2 at once since its slot is already full.
      ready.wait(lock, [&] { return done[i].has_value(); });
      outcome = std::move(*done[i]);
      done[i].reset();
    }
    // Called without the lock, so slow output does not hold up the workers, and only on the
    // calling thread, so emit needs no lock for its flags or its progress.
    emit(i, std::move(outcome));
  }
  for (std::thread& thread : pool) thread.join();
}

}  // namespace

int RunCheck(Context& context, const std::vector<std::string>& paths, CheckForm form, int jobs) {
  bool any_failed = false;
  bool any_unreadable = false;
  Progress progress(context.progress);
  const bool list = form == CheckForm::kJson;
  // The list is written piecemeal: the bracket here, a separator before each object, the closing
  // bracket at the end. No files give "[]", two give each object on its own indented line.
  if (list) Write(context.out, "[");
  const auto work = [&context, &paths, form](std::size_t i) {
    // An exception leaving a pool thread would end the process; running out of memory is instead
    // made the result of this one file, and the rest are still checked.
    try {
      return CheckOne(context, paths[i], form);
    } catch (const std::bad_alloc&) {
      const std::string reason = "There is not enough memory to check the text.";
      CheckOutcome outcome;
      Diagnostic diagnostic;
      diagnostic.file = paths[i];
      diagnostic.reason = reason;
      outcome.err = FormatDiagnostic(diagnostic, context.color_err) + "\n";
      if (form != CheckForm::kText) outcome.out = CheckJson(paths[i], nullptr, kExitError, reason);
      return outcome;
    }
  };
  const auto emit = [&](std::size_t i, CheckOutcome&& outcome) {
    progress.Done();
    // Log lines first, then the error, then the result. As emit runs in index order, collected log
    // lines follow the order of the files too, whatever order they finished in.
    std::fwrite(outcome.log.data(), 1, outcome.log.size(), stderr);
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    if (list) Write(context.out, i == 0 ? "\n  " : ",\n  ");
    Write(context.out, outcome.out);
    if (form == CheckForm::kJsonLines) {
      Write(context.out, "\n");
      // One line per file as it is done: a reader of the stream sees each at once.
      std::fflush(context.out);
    }
    any_failed |= outcome.kind == CheckOutcome::kFailed;
    any_unreadable |= outcome.kind == CheckOutcome::kUnreadable;
    progress.Show("checked " + std::to_string(i + 1) + " of " + std::to_string(paths.size()) +
                  " files");
  };
  // Standard input named twice is read twice in turn, as cat does: never by two threads at once.
  if (std::count(paths.begin(), paths.end(), std::string("-")) > 1) jobs = 1;
  RunInOrder(paths.size(), jobs, work, emit);
  progress.Done();
  if (list) Write(context.out, paths.empty() ? "]\n" : "\n]\n");
  // An unreadable file outweighs a refused one: with one of each the status is kExitError.
  if (any_unreadable) return kExitError;
  return any_failed ? kExitNegative : kExitOk;
}

namespace {

constexpr int kMostJobs = 1024;

// The parser fills the members bound in Define, then Validate checks them and turns the job text
// into jobs_, then Run uses them. Without Validate, jobs_ would stay 1 whatever was given.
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
    // Bound as text, so that Validate can quote what was typed when it is no valid number.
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
      // Four digits at most, so stoi cannot overflow and kMostJobs still fits. "0008" gives 8;
      // "-3", "2x" and "10000" become 0 and are refused with the range, as is "2000" for being
      // over the limit.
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
  int Run(Context& context) override {
    std::vector<std::string> paths = files_;
    // Names from the list are appended after the FILE arguments. ReadFileList has already reported
    // its own failure, and then no file is checked, not even those named as arguments.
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
  // Empty while -j is not given; jobs_ then keeps its default of one file at a time.
  std::string jobs_text_;
  int jobs_ = 1;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace xcadmap
