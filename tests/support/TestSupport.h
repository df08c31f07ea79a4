// Helpers shared by the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace xcad::test {

/// Runs `body` while capturing what it writes to standard output; returns the text.
std::string CaptureStdout(const std::function<void()>& body);

/// Splits `text` into lines (without their newline characters).
std::vector<std::string> SplitLines(const std::string& text);

/// Folder of shared test data (from XCAD_TEST_DATA), or the empty text when unset.
std::string TestDataDir();

/// Folder of the bundled examples (from XCAD_EXAMPLES), or the empty text when unset.
std::string ExamplesDir();

/// Sets (value non-null) or removes (value null) an environment variable of the test process.
void SetEnv(const char* name, const char* value);

/// Whole content of a file; the empty text when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace xcad::test
