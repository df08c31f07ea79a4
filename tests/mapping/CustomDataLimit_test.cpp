// With CUSTOM_DATA_LIMIT=10 and the logger on.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "XCADMappingObject.h"

namespace {

// Custom data is set under a limit of ten characters, and both the stored value and the logged
// line are checked. The switches are a fixture member, so they are in place before a test body
// calls a setter.
class CustomDataLimitTest : public ::testing::Test {
 protected:
  const xcad::test::ScopedSwitches switches_{{"CUSTOM_DATA_LIMIT", "10"},
                                             {"ActivateXCADLogger", "1"}};
};

TEST_F(CustomDataLimitTest, VariableLowersTheLimit) {
  XCADMappingObject object;
  // All steps use one object, so a refused value shows by the previous one still being stored.
  // Counting bytes instead of characters would refuse the third step.
  const struct {
    const char* value;
    const char* stored;  // custom data after the call
    const char* log;
  } steps[] = {
      {"0123456789", "0123456789", ""},  // exactly the limit
      {"0123456789A", "0123456789",
       "[PrdXCADLog]CustomData size cannot exceed the limit set by variable\n"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       ""},  // ten characters in twenty bytes
      {"", "", ""},
  };
  for (const auto& s : steps) {
    const std::string out = xcad::test::CaptureStdout([&] { object.SetCustomData(s.value); });
    EXPECT_EQ(out, s.log) << s.value;
    EXPECT_EQ(object.GetCustomData(), s.stored) << s.value;
  }
  // A value over both limits gets the variable's message.
  const std::string long_value(300, 'x');
  EXPECT_EQ(xcad::test::CaptureStdout([&] { object.SetCustomData(long_value.c_str()); }),
            "[PrdXCADLog]CustomData size cannot exceed the limit set by variable\n");
}

TEST_F(CustomDataLimitTest, XCADIDIsNotLimitedByIt) {
  XCADMappingObject object;
  // 29 characters, stored whole because the custom data limit is separate.
  object.SetXCADID("an identifier longer than ten");
  EXPECT_EQ(object.GetXCADID(), "an identifier longer than ten");
}

}  // namespace
