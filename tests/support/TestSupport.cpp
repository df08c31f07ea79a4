/*
 * Captures output, handles temporary files and swaps process switches for the tests. CaptureStdout
 * ties several helpers together: it sends the descriptor to a file in a TempFolder, runs the body,
 * then reads the file back. The switch values are shared by the whole process. The two classes
 * that change them save the set in effect, install another and put the saved one back, so nested
 * uses have to end in reverse order.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include "PlatformBackendInternal.h"
#include "XCADProcessSwitches.h"
#include "HostTestSupport.h"

namespace xcad::test {

namespace {

// Points the process's standard output at `sink` until destroyed, then back where it was.
class StdoutRedirection {
 public:
  explicit StdoutRedirection(std::FILE* sink) {
    // Text still buffered belongs to the old target, so it must leave before the descriptor moves.
    // The destructor flushes for the same reason: the last captured text has to reach the sink
    // before standard output returns.
    Flush();
    saved_ = host::Duplicate(host::DescriptorOf(stdout));
    // Without a saved duplicate there would be no way back, so a failed Duplicate leaves standard
    // output where it is.
    active_ = saved_ >= 0 && host::Redirect(host::DescriptorOf(sink), host::DescriptorOf(stdout));
  }
  ~StdoutRedirection() {
    Flush();
    if (active_) host::Redirect(saved_, host::DescriptorOf(stdout));
    if (saved_ >= 0) host::Close(saved_);
  }
  StdoutRedirection(const StdoutRedirection&) = delete;
  StdoutRedirection& operator=(const StdoutRedirection&) = delete;

  bool Active() const { return active_; }

 private:
  static void Flush() {
    std::cout.flush();
    std::fflush(stdout);
  }
  int saved_ = -1;
  bool active_ = false;
};

}  // namespace

std::string CaptureStdout(const std::function<void()>& body) {
  const TempFolder folder("xcad-stdout-");
  const std::string path = folder.File("stdout.txt");
  std::FILE* sink = folder.Path().empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (sink == nullptr) {
    ADD_FAILURE() << "no file to capture standard output into";
    // The body still runs, uncaptured, so that its side effects happen; the test is already marked
    // as failed.
    body();
    return std::string();
  }
  {
    // The inner scope ends the redirection, and with it flushes the last text, before the sink is
    // closed and read.
    const StdoutRedirection redirection(sink);
    EXPECT_TRUE(redirection.Active()) << "standard output could not be redirected";
    body();
  }
  std::fclose(sink);
  return ReadFile(path);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // A final newline adds no empty line, but inner empty lines stay: "a\n\nb\n" gives "a", "" and
  // "b". Empty text gives no lines.
  std::istringstream stream(text);
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

const char* HarnessVariable(const char* name) {
  return xcad::backend::GetEnvironmentVariable(name);
}

std::string TestDataDir() {
  const char* dir = HarnessVariable("XCAD_TEST_DATA");
  return dir != nullptr ? dir : "";
}

std::string ExamplesDir() {
  const char* dir = HarnessVariable("XCAD_EXAMPLES");
  return dir != nullptr ? dir : "";
}

void SetEnv(const char* name, const char* value) {
  xcad::backend::SetEnvironmentVariable(name, value);
}

ScopedSwitches::ScopedSwitches(std::initializer_list<std::pair<const char*, const char*>> switches)
    : saved_(xcad::system::CurrentSwitchValues()) {
  // Starting from a copy of the values in effect keeps the switches that are not listed.
  xcad::system::SwitchValues values = saved_;
  for (const auto& [name, text] : switches) {
    bool known = false;
    for (std::size_t i = 0; i < XCADProcessSwitches::Count(); ++i) {
      known = known || std::string(XCADProcessSwitches::Get(i)->name) == name;
    }
    EXPECT_TRUE(known) << name << " is not a process switch";
    values.Set(name, text);
  }
  xcad::system::InstallSwitchValuesForTesting(values);
}

ScopedSwitches::~ScopedSwitches() { xcad::system::InstallSwitchValuesForTesting(saved_); }

namespace {

// Installs its switches for the whole run: from before the first test to after the last.
class SwitchesEnvironment : public ::testing::Environment {
 public:
  explicit SwitchesEnvironment(std::vector<std::pair<std::string, std::optional<std::string>>> s)
      : switches_(std::move(s)) {}
  void SetUp() override {
    saved_ = xcad::system::CurrentSwitchValues();
    // Built from a fresh set, not from saved_ as in ScopedSwitches, so values from the run's
    // environment do not carry over.
    xcad::system::SwitchValues values;
    for (const auto& [name, text] : switches_) {
      values.Set(name.c_str(), text ? text->c_str() : nullptr);
    }
    xcad::system::InstallSwitchValuesForTesting(values);
  }
  void TearDown() override { xcad::system::InstallSwitchValuesForTesting(saved_); }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> switches_;
  xcad::system::SwitchValues saved_;
};

}  // namespace

bool SwitchesForEveryTest(std::initializer_list<std::pair<const char*, const char*>> switches) {
  // The environment's SetUp runs only once the tests start, long after this call, so it needs its
  // own copies of the texts. A null text becomes nullopt, which keeps "unset" apart from an empty
  // text.
  std::vector<std::pair<std::string, std::optional<std::string>>> copies;
  for (const auto& [name, text] : switches) {
    copies.emplace_back(name, text != nullptr ? std::optional<std::string>(text) : std::nullopt);
  }
  ::testing::AddGlobalTestEnvironment(new SwitchesEnvironment(std::move(copies)));
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string MakeFreshFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::string();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        base / (prefix + std::to_string(random()) + std::to_string(random()));
    // create_directory returns false when the name already exists, so a folder made by another
    // process is not shared; the loop draws a new name, up to 100 times.
    if (std::filesystem::create_directory(candidate, error)) return candidate.string();
  }
  return std::string();
}

TempFolder::TempFolder(const std::string& prefix) : path_(MakeFreshFolder(prefix)) {}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(const std::string& name) const {
  return (std::filesystem::path(path_) / name).string();
}

}  // namespace xcad::test
