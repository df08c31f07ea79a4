// Runs with CUSTOM_DATA_LIMIT=300, XCADID_LIMIT=" 3 characters" and the logger on.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "XCADMappingObject.h"

namespace {

TEST(LooseLimitTest, VariableAbove256CannotRaiseTheFixedLimit) {
  XCADMappingObject object;
  const std::string v256(256, 'a'), v257(257, 'b'), v301(301, 'c');
  object.SetCustomData(v256.c_str());
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetCustomData(v257.c_str()); }),
            "[PrdXCADLog]CustomData size cannot exceed 256 characters\n");
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetCustomData(v301.c_str()); }),
            "[PrdXCADLog]CustomData size cannot exceed the limit set by variable\n");
  EXPECT_EQ(object.GetCustomData(), v256.c_str());
}

TEST(LooseLimitTest, LimitTextIsReadUpToItsDigits) {
  XCADMappingObject object;
  object.SetXCADID("abc");
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetXCADID("abcd"); }),
            "[PrdXCADLog]XCADID size cannot exceed the limit set by variable\n");
  EXPECT_EQ(object.GetXCADID(), "abc");
}

}  // namespace
