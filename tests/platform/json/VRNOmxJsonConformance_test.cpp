// The loader against the JSON parsing test suite: n_ texts must be refused, y_ texts loaded,
// i_ texts (implementation-defined) must merely be answered. The suite is part of the test
// data (XCAD_TEST_DATA): without it these tests fail rather than pass unchecked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VRNOmxJsonObject.h"

namespace {

namespace fs = std::filesystem;

// The suite's texts of `kind`; none (with a test failure) when the suite is not there.
std::vector<fs::path> SuiteFiles(char kind) {
  std::vector<fs::path> files;
  const std::string dir = xcad::test::TestDataDir() + "/JSONTestSuite/test_parsing";
  if (xcad::test::TestDataDir().empty() || !fs::is_directory(dir)) {
    ADD_FAILURE() << "JSON test suite not found at " << dir << " (set XCAD_TEST_DATA)";
    return files;
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 2 && name[0] == kind && name[1] == '_') files.push_back(entry.path());
  }
  return files;
}

bool TopLevelIsObject(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos && text[first] == '{';
}

TEST(VRNOmxJsonConformanceTest, RefusesEveryInvalidText) {
  const auto files = SuiteFiles('n');
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    VRNOmxJsonObject object;
    object.PutInteger("kept", 1);
    const std::string text = xcad::test::ReadFile(file.string());
    EXPECT_LT(object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(text))), 0)
        << file.filename();
    int kept = 0;
    EXPECT_EQ(object.GetInteger("kept", kept), S_OK) << file.filename();
  }
}

TEST(VRNOmxJsonConformanceTest, LoadsEveryValidText) {
  const auto files = SuiteFiles('y');
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    const std::string text = xcad::test::ReadFile(file.string());
    VRNOmxJsonObject object;
    ASSERT_EQ(object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(text))), S_OK)
        << file.filename();
    EXPECT_EQ(object.IsValidJsonObject(), TopLevelIsObject(text)) << file.filename();
    // What was loaded writes out as text that loads again to the same text.
    const VRNUnicodeString written = object.ToString();
    VRNOmxJsonObject again;
    ASSERT_EQ(again.LoadFromString(VRNOmxUTF8String(written)), S_OK) << file.filename();
    EXPECT_EQ(again.ToString(), written) << file.filename();
  }
}

TEST(VRNOmxJsonConformanceTest, AnswersEveryImplementationDefinedText) {
  const auto files = SuiteFiles('i');
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    const std::string text = xcad::test::ReadFile(file.string());
    VRNOmxJsonObject object;
    const HRESULT status = object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(text)));
    if (SUCCEEDED(status)) {
      // Whatever is accepted must write out as valid JSON.
      VRNOmxJsonObject again;
      EXPECT_EQ(again.LoadFromString(VRNOmxUTF8String(object.ToString())), S_OK) << file.filename();
    }
  }
}

}  // namespace
