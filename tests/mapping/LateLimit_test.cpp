// Runs without limit variables; sets them after the first use of each setter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "XCADMappingObject.h"

namespace {

TEST(LateLimitTest, SettingTheVariablesAfterFirstUseHasNoEffect) {
  XCADMappingObject object;
  object.SetXCADID("first");
  object.SetCustomData("first");
  ASSERT_EQ(setenv("XCADID_LIMIT", "2", 1), 0);
  ASSERT_EQ(setenv("CUSTOM_DATA_LIMIT", "2", 1), 0);

  const std::string out = xcad::test::CaptureStdout([&] {
    object.SetXCADID("longer identifier");
    object.SetCustomData("longer data");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(object.GetXCADID(), "longer identifier");
  EXPECT_EQ(object.GetCustomData(), "longer data");
}

}  // namespace
