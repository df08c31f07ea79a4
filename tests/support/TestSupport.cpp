#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PlatformBackendInternal.h"

namespace xcad::test {

std::string CaptureStdout(const std::function<void()>& body) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  body();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream stream(text);
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

std::string TestDataDir() {
  const char* dir = std::getenv("XCAD_TEST_DATA");
  return dir != nullptr ? dir : "";
}

std::string ExamplesDir() {
  const char* dir = std::getenv("XCAD_EXAMPLES");
  return dir != nullptr ? dir : "";
}

void SetEnv(const char* name, const char* value) {
  xcad::backend::SetEnvironmentVariable(name, value);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace xcad::test
