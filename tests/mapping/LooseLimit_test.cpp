// With CUSTOM_DATA_LIMIT=300, XCADID_LIMIT=" 3 characters" and the logger on; and limit texts
// without a number, which set no limit and are reported once.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "XCADMappingObject.h"

namespace {

// Limit variables that are larger than the fixed limit, have text around the number or hold no
// number are tried through the two setters. The logged line tells which limit refused a value, and
// the getter shows that the earlier value stayed.
class LooseLimitTest : public ::testing::Test {
 protected:
  const xcad::test::ScopedSwitches switches_{
      {"CUSTOM_DATA_LIMIT", "300"}, {"XCADID_LIMIT", " 3 characters"}, {"ActivateXCADLogger", "1"}};
};

TEST_F(LooseLimitTest, VariableAbove256CannotRaiseTheFixedLimit) {
  XCADMappingObject object;
  // 256 fits, 257 breaks only the fixed limit, and 301 breaks the variable's 300 as well, whose
  // message then comes first.
  const std::string v256(256, 'a'), v257(257, 'b'), v301(301, 'c');
  object.SetCustomData(v256.c_str());
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetCustomData(v257.c_str()); }),
            "[PrdXCADLog]CustomData size cannot exceed 256 characters\n");
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetCustomData(v301.c_str()); }),
            "[PrdXCADLog]CustomData size cannot exceed the limit set by variable\n");
  EXPECT_EQ(object.GetCustomData(), v256.c_str());
}

TEST_F(LooseLimitTest, LimitTextIsReadUpToItsDigits) {
  XCADMappingObject object;
  // The leading space is skipped and the text after the digit ignored, giving a limit of 3: "abc"
  // fits and "abcd" does not.
  object.SetXCADID("abc");
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetXCADID("abcd"); }),
            "[PrdXCADLog]XCADID size cannot exceed the limit set by variable\n");
  EXPECT_EQ(object.GetXCADID(), "abc");
}

TEST(LimitTextTest, TextsWithoutANumberSetNoLimitAndAreReportedOnce) {
  const xcad::test::ScopedSwitches switches{
      {"XCADID_LIMIT", "five"}, {"CUSTOM_DATA_LIMIT", " \n"}, {"ActivateXCADLogger", "1"}};
  XCADMappingObject object;
  // Below the fixed 256, so custom data is stored too.
  const std::string long_value(200, 'x');
  // Each setter runs twice but reports once; the newline in the second text is logged in escaped
  // form, keeping the report on one line.
  EXPECT_EQ(xcad::test::CaptureStdout([&] {
              object.SetXCADID(long_value.c_str());
              object.SetXCADID(long_value.c_str());
              object.SetCustomData(long_value.c_str());
              object.SetCustomData(long_value.c_str());
            }),
            "[PrdXCADLog]XCADID_LIMIT=\"five\" ignored: not a number of characters; in effect: "
            "no limit\n"
            "[PrdXCADLog]CUSTOM_DATA_LIMIT=\" \\x0A\" ignored: not a number of characters; in "
            "effect: 256\n");
  EXPECT_EQ(object.GetXCADID(), long_value.c_str());
  EXPECT_EQ(object.GetCustomData(), long_value.c_str());
}

}  // namespace
