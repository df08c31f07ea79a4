// The version call, the version macros and the project version agree.
#include <gtest/gtest.h>

#include <string>

#include "XCADSessionVersion.h"

namespace {

TEST(XCADSessionVersionTest, CallMacrosAndProjectVersionAgree) {
  const std::string from_macros = std::to_string(XCADSESSION_VERSION_MAJOR) + "." +
                                  std::to_string(XCADSESSION_VERSION_MINOR) + "." +
                                  std::to_string(XCADSESSION_VERSION_PATCH);
  // This has to stop the test, because building a std::string from a null pointer is undefined.
  ASSERT_NE(XCADSessionVersion(), nullptr);
  EXPECT_EQ(std::string(XCADSessionVersion()), from_macros);
  EXPECT_EQ(std::string(XCADSESSION_VERSION_STRING), from_macros);
  // All the texts have the form major.minor.patch, so a number raised in one place alone fails
  // here.
  EXPECT_EQ(from_macros, XCAD_EXPECTED_VERSION);
}

}  // namespace
