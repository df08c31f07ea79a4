// What xcadmap's commands share: the context they run in, the reading of texts within the limit
// and its diagnostics, the library's log lines, lists of file names; and the work of each
// command, in the command's own file. Each returns the process exit status: 0 success, 1 a negative
// answer (a text refused for what it holds, whatever the cause; differences; nothing found), 2 a
// usage or system error (a file that cannot be opened or read, a write that fails).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"
#include "MappingInput.h"
#include "VRNUnicodeString.h"
#include "VRNStatus.h"

class XCADMappingTable;

namespace xcadmap {

/// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNegative = 1;
inline constexpr int kExitError = 2;

/// The input limit when none is given: texts larger than this are refused unread.
inline constexpr std::uint64_t kDefaultMaxInput = std::uint64_t{1} << 30;

/// What every command gets: where results go, whether the library's log was asked for, the
/// input limit, and whether progress may be shown on standard error.
struct Context {
  std::FILE* out = stdout;
  bool log = false;
  std::uint64_t max_input = kDefaultMaxInput;
  bool progress = false;
  /// Whether standard output and standard error are coloured.
  bool color_out = false;
  bool color_err = false;
  /// The program with its table of commands (for help, completion and the man page).
  const struct Program* program = nullptr;
};

/// One parameter of the map-form stamp: NAME=VALUE (set) or a bare NAME (unset).
struct StampParameter {
  std::string name;
  std::string value;
  bool set = false;
};

/// Splits the stamp command's arguments; false with a reason for an empty or repeated name.
bool ParseStampParameters(const std::vector<std::string>& arguments,
                          std::vector<StampParameter>& parameters, std::string& error);

/// Installs the logger sink that writes the library's lines to standard error (or, on a thread
/// that collects them, to that thread's buffer). Call once, before any read.
void InstallLogSink();

/// While `lines` is set (on this thread), the library's log lines are appended to it instead of
/// being written to standard error; null writes them again.
void CollectLogLines(std::string* lines);

/// Writes bytes to `out`.
void Write(std::FILE* out, std::string_view text);
void WriteText(std::FILE* out, const VRNUnicodeString& text);

/// Reads the whole input at `path` within the limit into `text`, as a stored text (its trailing
/// white space dropped): kExitOk; on failure kExitNegative for an input over the limit (a file,
/// a stream or what an envelope announces: refused for what it holds) or kExitError for one that
/// cannot be read, with the reason in `error`. `show_progress`: progress on a terminal.
int ReadInput(const Context& context, const std::string& path, bool show_progress,
              std::string& text, std::string& error);

/// The diagnostic of a refused read: where it stopped, why (the element at fault named), its
/// kind and status.
Diagnostic ReadDiagnostic(const std::string& path, const LoadResult& result);

/// The diagnostic of an input that ReadInput did not read (`outcome` its answer).
Diagnostic InputDiagnostic(const std::string& path, int outcome, const std::string& error);

/// Writes the diagnostic on standard error, one line.
void PrintDiagnostic(const Context& context, const Diagnostic& diagnostic);

/// Reads the text at `path` ("-": standard input) into `table`: kExitOk; on failure prints the
/// one-line diagnostic and answers kExitNegative for a text refused for what it holds (the
/// library's refusal, or an input over the limit) or kExitError for a file that cannot be read.
/// `loaded`, when given, receives the outcome.
int LoadTable(const Context& context, const std::string& path, XCADMappingTable& table,
              LoadResult* loaded);

/// Prints "NAME: error: REASON" on standard error; NAME "-" is shown as "standard input".
void ReportError(const Context& context, const std::string& name, const std::string& reason);

/// Reads a list of file names from `path` ("-": standard input), one a line or, with `nul`,
/// separated by NUL characters; empty names are skipped. On failure prints the diagnostic and
/// answers false.
bool ReadFileList(const Context& context, const std::string& path, bool nul,
                  std::vector<std::string>& names);

enum class ShowForm { kFull, kSummary, kJson };
enum class CheckForm { kText, kJson, kJsonLines };
enum class DiffForm { kText, kJson, kStat, kQuiet };

int RunShow(Context& context, const std::string& path, ShowForm form);
int RunCheck(Context& context, const std::vector<std::string>& paths, CheckForm form, int jobs);
/// Several paths: each line is preceded by the file's name, and --json gives one object a line.
int RunFind(Context& context, const std::vector<std::string>& paths,
            const std::vector<std::string>& ids, bool json);
int RunPack(Context& context, const std::string& path);
int RunUnpack(Context& context, const std::string& path);
/// `arguments`: OLD NEW, or the 7 or 9 arguments of git's external diff driver.
int RunDiff(Context& context, const std::vector<std::string>& arguments, DiffForm form);
/// One path: the table; two: the differences. `output` "-" (or empty) is standard output.
int RunReport(Context& context, const std::vector<std::string>& paths, const std::string& output);
int RunStampFromCe(Context& context, const std::string& ce_stamp);
/// Prints the schema `name` (a schema's name, or its file's name), or with null the names of all
/// schemas, one a line.
int RunSchema(Context& context, const std::string* name);
/// The names of the schemas the tool carries, in order.
std::vector<std::string> SchemaNames();
int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters);

}  // namespace xcadmap
