// Fixture of the session tests: a fresh settings folder per test, an empty PLM registry, and
// the error trace captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PLMPSISessionHelpersInternal.h"
#include "TestSupport.h"
#include "VRNAdpSessionRegistry.h"
#include "VRNOmx.h"
#include "VRNSysRepositoryInternal.h"

namespace xcad::test {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeFreshFolder();
    ASSERT_FALSE(folder_.empty());
    // The folder for this process's switch, and for child processes through the environment.
    SetEnv("XCAD_SETTINGS_DIR", folder_.c_str());
    switches_.reset(new ScopedSwitches({{"XCAD_SETTINGS_DIR", folder_.c_str()}}));
    xcad::session::ResetDefaultEnvironmentForTesting();
    xcad::platform::ResetRepositoriesForTesting();
    VRNAdpSessionRegistry::Clear();
    VRNOmx::SetErrorTraceHook([this](const VRNOmxErrorEntry& entry) { trace_.push_back(entry); });
  }

  void TearDown() override {
    VRNOmx::SetErrorTraceHook({});
    VRNAdpSessionRegistry::Clear();
    xcad::platform::ResetRepositoriesForTesting();
    xcad::session::ResetDefaultEnvironmentForTesting();
    switches_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A new, empty folder under the system's temporary folder.
  static std::string MakeFreshFolder() { return xcad::test::MakeFreshFolder("xcad-session-test-"); }

  // Connects `provider` with environments named by `identifiers` ("<id> name" as display).
  static void Connect(const char* provider, const std::vector<std::string>& identifiers) {
    ASSERT_EQ(VRNAdpSessionRegistry::ConnectProvider(provider), S_OK);
    for (const std::string& id : identifiers) {
      ASSERT_GE(VRNAdpSessionRegistry::AddEnvironment(provider, id.c_str(), (id + " name").c_str()),
                0);
    }
  }

  // Tags of the trace entries so far, in order.
  std::vector<std::string> TraceTags() const {
    std::vector<std::string> tags;
    for (const VRNOmxErrorEntry& entry : trace_) tags.push_back(entry.tag);
    return tags;
  }

  std::string Path(const std::string& file_name) const {
    return (std::filesystem::path(folder_) / file_name).string();
  }

  std::string folder_;
  std::unique_ptr<ScopedSwitches> switches_;
  std::vector<VRNOmxErrorEntry> trace_;
};

}  // namespace xcad::test
