// The platform's error trace: one entry per call, its line formatted on one line.
#include <gtest/gtest.h>

#include <vector>

#include "VRNOmx.h"

namespace {

// A hook copies each logged entry into a vector, which the test then compares field by field.
class ErrorTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VRNOmx::SetErrorTraceHook([this](const VRNOmxErrorEntry& entry) { trace_.push_back(entry); });
  }
  // The hook holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { VRNOmx::SetErrorTraceHook({}); }

  std::vector<VRNOmxErrorEntry> trace_;
};

TEST_F(ErrorTraceTest, ErrorTraceIsOneLinePerCall) {
  VRNOmx::LogError(0, "/some/folder/File.cpp", 12, "TAG_One", "first\nsecond");
  ASSERT_EQ(trace_.size(), 1u);
  EXPECT_EQ(trace_[0].severity, 0);
  EXPECT_EQ(trace_[0].tag, "TAG_One");
  EXPECT_EQ(trace_[0].text, "first second");
  EXPECT_EQ(trace_[0].formatted, "[VRNOmx] severity 0 TAG_One: first second (File.cpp:12)");
  // Null file, tag and text are accepted and still give an entry.
  VRNOmx::LogError(3, nullptr, 0, nullptr, static_cast<const char*>(nullptr));
  EXPECT_EQ(trace_.size(), 2u);
}

}  // namespace
