// Helpers shared by the tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "XCADProcessSwitchesInternal.h"

namespace xcad::test {

/// Runs `body` while capturing what it writes to standard output (C and C++ streams alike,
/// through the process's output descriptor); returns the text. Output is restored also when
/// `body` throws.
std::string CaptureStdout(const std::function<void()>& body);

/// Splits `text` into lines (without their newline characters).
std::vector<std::string> SplitLines(const std::string& text);

/// Folder of shared test data (from XCAD_TEST_DATA), or the empty text when unset.
std::string TestDataDir();

/// Folder of the bundled examples (from XCAD_EXAMPLES), or the empty text when unset.
std::string ExamplesDir();

/// The value of a variable that the test harness sets (XCAD_TEST_DATA, XCADMAP, a child's
/// marker...), or null when it is unset. The one place where tests read the environment; the
/// library's switches come from ScopedSwitches instead.
const char* HarnessVariable(const char* name);

/// Sets (value non-null) or removes (value null) an environment variable of the test process.
void SetEnv(const char* name, const char* value);

/// The library's process switches as a test wants them, for the life of the object: each of
/// `switches` (name and text; a null text: unset) as if the process had started with it in its
/// environment, counting as already read; the others keep the values in effect. Those values
/// come back at its end. The environment itself is not changed.
class ScopedSwitches {
 public:
  explicit ScopedSwitches(std::initializer_list<std::pair<const char*, const char*>> switches);
  ~ScopedSwitches();
  ScopedSwitches(const ScopedSwitches&) = delete;
  ScopedSwitches& operator=(const ScopedSwitches&) = delete;

 private:
  xcad::system::SwitchValues saved_;
};

/// Makes `switches` (as ScopedSwitches takes them), and every other switch unset, what each
/// test of the program starts from, whatever the environment of the run; called once, from a
/// namespace-scope initializer of one of the program's files. Returns true.
bool SwitchesForEveryTest(std::initializer_list<std::pair<const char*, const char*>> switches);

/// Whole content of a file; the empty text when it cannot be read.
std::string ReadFile(const std::string& path);

/// A new, empty folder under the system's temporary folder, named `prefix` and a random part,
/// so that tests running in parallel never share one; the empty text when none can be made.
std::string MakeFreshFolder(const std::string& prefix);

/// A fresh folder (MakeFreshFolder) that is removed, with everything in it, with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "xcad-test-");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The folder's path; empty when it could not be made.
  const std::string& Path() const { return path_; }
  /// The path of `name` inside the folder.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace xcad::test
