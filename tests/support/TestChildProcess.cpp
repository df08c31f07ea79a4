#include "TestChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "HostTestSupport.h"
#include "TestSupport.h"

namespace xcad::test {
namespace {

// Names the marker file that the child writes when its test ran to its end.
constexpr char kMarkerVariable[] = "XCAD_TEST_CHILD_MARKER";

// A new marker file path under the system's temporary folder.
std::string NewMarkerPath() {
  std::random_device random;
  return (std::filesystem::temp_directory_path() /
          ("xcad-child-" + std::to_string(random()) + std::to_string(random()) + ".ok"))
      .string();
}

// True (and the marker removed) when the child wrote its marker.
bool TakeMarker(const std::string& marker) {
  const bool reported = ReadFile(marker) == "ok";
  std::error_code ignored;
  std::filesystem::remove(marker, ignored);
  return reported;
}

}  // namespace

ChildTest::ChildTest(const std::string& test_name)
    : test_name_(test_name), marker_(NewMarkerPath()) {
  SetEnv(kMarkerVariable, marker_.c_str());
  process_ = host::StartProcess({host::ThisProgram(), "--gtest_filter=" + test_name});
  SetEnv(kMarkerVariable, nullptr);
  EXPECT_NE(process_, host::kNoProcess) << "cannot start a child for " << test_name;
}

ChildTest::~ChildTest() {
  if (Started()) Kill();
  std::error_code ignored;
  std::filesystem::remove(marker_, ignored);
}

bool ChildTest::Wait() {
  if (!Started()) return false;
  const int status = host::WaitProcess(process_);
  process_ = host::kNoProcess;
  const bool reported = TakeMarker(marker_);
  EXPECT_EQ(status, 0) << "child run of " << test_name_;
  EXPECT_TRUE(reported) << "child run of " << test_name_ << " did not reach its end";
  return status == 0 && reported;
}

void ChildTest::Kill() {
  if (!Started()) return;
  host::KillProcess(process_);
  process_ = host::kNoProcess;
}

bool RunTestInChildProcess(const std::string& test_name) {
  const std::string program = host::ThisProgram();
  if (program.empty()) {
    ADD_FAILURE() << "the test executable's path is unknown";
    return false;
  }
  // The command goes through the host's shell; a path or name with a quote would change it.
  if (program.find('"') != std::string::npos ||
      test_name.find_first_of("\"' ") != std::string::npos) {
    ADD_FAILURE() << "cannot quote " << program << " / " << test_name;
    return false;
  }
  // The marker lies in the system's temporary folder itself, where a child that dropped its
  // privileges may still write.
  const std::string marker = NewMarkerPath();
  SetEnv(kMarkerVariable, marker.c_str());
  // One quoted program path then plain arguments: both sh and cmd.exe run it as meant.
  const std::string command = "\"" + program + "\" --gtest_filter=" + test_name;
  const int status = std::system(command.c_str());
  SetEnv(kMarkerVariable, nullptr);
  const bool reported = TakeMarker(marker);
  EXPECT_EQ(status, 0) << "child run of " << test_name;
  EXPECT_TRUE(reported) << "child run of " << test_name << " did not reach its end";
  return status == 0 && reported;
}

bool IsChildProcess() { return HarnessVariable(kMarkerVariable) != nullptr; }

void ReportChildSuccess() {
  const char* marker = HarnessVariable(kMarkerVariable);
  if (marker == nullptr || ::testing::Test::HasFailure()) return;
  std::ofstream(marker, std::ios::binary) << "ok";
}

}  // namespace xcad::test
