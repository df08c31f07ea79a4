// Running one test of the current test executable again in a new process, to check what a
// process leaves on disk for the next one (saved repositories, settings files).
#pragma once

#include <string>

#include "HostTestSupport.h"

namespace xcad::test {

/// Runs the test `test_name` ("Suite.Name") of this same executable in a new process, which
/// inherits the current environment (settings folder included), and waits for it. Returns true
/// when the child exited with 0 and its test called ReportChildSuccess without a failure: a
/// child that skipped, matched no test or stopped early counts as failed. The child's output
/// goes to this process's standard output.
bool RunTestInChildProcess(const std::string& test_name);

/// The test `test_name` of this same executable running in a new process, started without
/// waiting for it (for tests where processes work at once, or where one is killed). The child
/// inherits the current environment. Destroying a child that still runs kills it.
class ChildTest {
 public:
  explicit ChildTest(const std::string& test_name);
  ~ChildTest();
  ChildTest(const ChildTest&) = delete;
  ChildTest& operator=(const ChildTest&) = delete;

  /// True when the child was started.
  bool Started() const { return process_ != host::kNoProcess; }
  /// Waits for the child: true when it exited with 0 and its test called ReportChildSuccess.
  bool Wait();
  /// Ends the child at once, as a crash would.
  void Kill();

 private:
  std::string test_name_;
  std::string marker_;
  host::ProcessId process_ = host::kNoProcess;
};

/// True in a process started by RunTestInChildProcess or ChildTest; child tests skip themselves
/// otherwise.
bool IsChildProcess();

/// Called at the end of a child test: tells the parent that the test ran to its end. Does
/// nothing when the current test has failed.
void ReportChildSuccess();

}  // namespace xcad::test
