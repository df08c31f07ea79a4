// The commands of xcadmap. Each returns the process exit status: 0 success, 1 a negative answer
// (check found a bad text, diff found differences), 2 a usage, input or output error.
#pragma once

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

/// What every command gets: where results go, and whether the library's log was asked for.
struct Context {
  std::FILE* out = stdout;
  bool log = false;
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

/// Reads the text at `path` ("-": standard input) into `table`; on failure prints the one-line
/// error and answers false. `loaded`, when given, receives the outcome.
bool LoadTable(const std::string& path, XCADMappingTable& table, LoadResult* loaded);

/// The format version of a table, as read.
int TableVersion(XCADMappingTable& table);

/// "standard input" for "-", else the path itself.
std::string DisplayName(const std::string& path);

/// Prints "xcadmap: NAME: REASON" on standard error; NAME "-" is shown as "standard input".
void ReportError(const std::string& name, const std::string& reason);

int RunShow(Context& context, const std::string& path);
int RunCheck(Context& context, const std::vector<std::string>& paths);
int RunPack(Context& context, const std::string& path);
int RunUnpack(Context& context, const std::string& path);
int RunDiff(Context& context, const std::string& old_path, const std::string& new_path, bool json);
int RunStampFromCe(Context& context, const std::string& ce_stamp);
int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters);

}  // namespace xcadmap
