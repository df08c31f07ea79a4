// Running one test of the current test executable again in a new process, to check what a
// process leaves on disk for the next one (saved repositories, settings files).
#pragma once

#include <string>

namespace xcad::test {

/// Runs the test `test_name` ("Suite.Name") of this same executable in a new process, which
/// inherits the current environment (settings folder included), and waits for it. Returns true
/// when the child exited with 0 and its test called ReportChildSuccess without a failure: a
/// child that skipped, matched no test or stopped early counts as failed. The child's output
/// goes to this process's standard output.
bool RunTestInChildProcess(const std::string& test_name);

/// True in a process started by RunTestInChildProcess; child tests skip themselves otherwise.
bool IsChildProcess();

/// Called at the end of a child test: tells the parent that the test ran to its end. Does
/// nothing when the current test has failed.
void ReportChildSuccess();

}  // namespace xcad::test
