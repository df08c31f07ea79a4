// The commands of xcadmap. Each returns the process exit status: 0 success, 1 a negative answer
// (check found a bad text, diff found differences, find found nothing), 2 a usage, input or
// output error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "MappingInput.h"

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

/// Reads the text at `path` ("-": standard input) into `table`; on failure prints the one-line
/// error and answers false. `loaded`, when given, receives the outcome.
bool LoadTable(const Context& context, const std::string& path, XCADMappingTable& table,
               LoadResult* loaded);

/// Prints "xcadmap: NAME: REASON" on standard error; NAME "-" is shown as "standard input".
void ReportError(const std::string& name, const std::string& reason);

enum class ShowForm { kFull, kSummary, kJson };
enum class DiffForm { kText, kJson, kStat, kQuiet };

int RunShow(Context& context, const std::string& path, ShowForm form);
int RunCheck(Context& context, const std::vector<std::string>& paths, bool json, int jobs);
int RunFind(Context& context, const std::string& path, const std::vector<std::string>& ids);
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
