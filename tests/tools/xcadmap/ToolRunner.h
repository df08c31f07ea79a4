// Starting the xcadmap program from the tests with redirected streams and a controlled
// environment: one implementation per host (ToolRunnerPosix.cpp, ToolRunnerWindows.cpp).
#pragma once

#include <string>
#include <vector>

namespace xcadmap_test {

/// This process's identifier, for unique temporary names.
int ProcessId();

/// The full path of `name` found on PATH, or empty. Empty on hosts whose tests do not start
/// the host's own programs (the Windows build, under Wine).
std::string FindProgram(const std::string& name);

/// True when the tests run with the effective user id of root.
bool RunningAsRoot();

/// A fresh, empty folder of this test run's own (removed by RemoveTree), or empty on failure.
std::string MakeTempDir(const std::string& prefix);
/// Removes a folder made by MakeTempDir with everything in it.
void RemoveTree(const std::string& path);

/// Makes a named pipe (FIFO) at `path`; false where the host has none.
bool MakeFifo(const std::string& path);

/// Runs `program` with `args`, its standard streams read from `in_path` and written to
/// `out_path` and `err_path`, in this process's environment without the variables named in
/// `unset` and with the NAME=VALUE entries of `env` added. Returns the exit status, or a negative
/// number when the program cannot be started. With a `timeout_seconds` above 0, a program still
/// running then is killed and the result is negative.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::vector<std::string>& unset,
               const std::string& in_path, const std::string& out_path, const std::string& err_path,
               int timeout_seconds = 0);

}  // namespace xcadmap_test
