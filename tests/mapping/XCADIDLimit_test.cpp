// With XCADID_LIMIT=5 and the logger on.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateObject.h"

namespace {

class XCADIDLimitTest : public ::testing::Test {
 protected:
  // As a fixture member, this sets the switches before each test body runs and keeps them for the
  // fixture's lifetime.
  const xcad::test::ScopedSwitches switches_{{"XCADID_LIMIT", "5"}, {"ActivateXCADLogger", "1"}};
};

TEST_F(XCADIDLimitTest, VariableLimitsTheIdentifier) {
  XCADMappingObject object;
  // One object takes the steps in turn, so the last one also shows that an empty identifier
  // replaces a stored one. The limit counts characters, not bytes: six letters lose one and are
  // logged, while five euro signs pass whole.
  const struct {
    const char* value;
    const char* stored;
    const char* log;
  } steps[] = {
      {"ABCDE", "ABCDE", ""},
      {"ABCDEF", "ABCDE", "[PrdXCADLog]XCADID size cannot exceed the limit set by variable\n"},
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", ""},  // 5 chars, 15 bytes
      {"", "", ""},
  };
  for (const auto& s : steps) {
    const std::string out = xcad::test::CaptureStdout([&] { object.SetXCADID(s.value); });
    EXPECT_EQ(out, s.log) << s.value;
    EXPECT_EQ(object.GetXCADID(), s.stored) << s.value;
  }
}

TEST_F(XCADIDLimitTest, ConstructorsAndTesmoIDAreNotLimited) {
  // This identifier has 17 characters against a limit of five, yet the constructor must keep it
  // whole.
  XCADMappingPrivateObject object("a long identifier", "T", "");
  EXPECT_EQ(object.GetXCADID(), "a long identifier");
  object.SetTesmoID("a long Tesmo identifier");
  EXPECT_EQ(object.GetTesmoID(), "a long Tesmo identifier");
  object.SetCustomData("custom data past five");
  EXPECT_EQ(object.GetCustomData(), "custom data past five");
}

}  // namespace
