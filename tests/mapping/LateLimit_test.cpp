// Runs without limit variables; sets them after the first use of each setter.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "VRNGetEnv.h"
#include "XCADMappingObject.h"

namespace {

// Calls each setter once, then lowers both limits to 2 in the environment; the longer values must
// still be stored, since a limit is settled by the first use.
TEST(LateLimitTest, SettingTheVariablesAfterFirstUseHasNoEffect) {
  XCADMappingObject object;
  object.SetXCADID("first");
  object.SetCustomData("first");
  xcad::test::SetEnv("XCADID_LIMIT", "2");
  xcad::test::SetEnv("CUSTOM_DATA_LIMIT", "2");
  // Proves the environment really changed, so a failed SetEnv cannot pass the test.
  ASSERT_STREQ(VRNGetEnv("XCADID_LIMIT"), "2");
  ASSERT_STREQ(VRNGetEnv("CUSTOM_DATA_LIMIT"), "2");

  const std::string out = xcad::test::CaptureStdout([&] {
    object.SetXCADID("longer identifier");
    object.SetCustomData("longer data");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(object.GetXCADID(), "longer identifier");
  EXPECT_EQ(object.GetCustomData(), "longer data");
}

}  // namespace
