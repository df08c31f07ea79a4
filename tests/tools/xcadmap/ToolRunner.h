// Starting the xcadmap program from the tests with redirected streams and a controlled
// environment: one implementation per host (ToolRunnerPosix.cpp, ToolRunnerWindows.cpp).
#pragma once

#include <string>
#include <vector>

namespace xcadmap_test {

/// This process's identifier, for unique temporary names.
int ProcessId();

/// Runs `program` with `args`, its standard streams read from `in_path` and written to
/// `out_path` and `err_path`, in this process's environment without the variables named in
/// `unset` and with the NAME=VALUE entries of `env` added. Returns the exit status, or a negative
/// number when the program cannot be started.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::vector<std::string>& unset,
               const std::string& in_path, const std::string& out_path,
               const std::string& err_path);

}  // namespace xcadmap_test
