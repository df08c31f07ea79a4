// "QTEST_IN" defined with "PLM_privateCustoEnv" PRIV: the fallback makes PRIV current.
#include <gtest/gtest.h>

#include "SessionHelpersTestSupport.h"
#include "SessionTestFixture.h"

namespace xcad::test {
namespace {

// Resolves the current environment through both helper forms with the two switches in force. No
// test stores a value first, so a result of PRIV comes from the fallback, which still needs PRIV
// among the environments connected for PLM1.
class PrivateEnvTest : public SessionTest {
 protected:
  const ScopedSwitches switches_{{"QTEST_IN", "1"}, {"PLM_privateCustoEnv", "PRIV"}};
};

TEST_F(PrivateEnvTest, ObjectFormMakesThePrivateEnvironmentCurrent) {
  Connect("PLM1", {"A", "KDR", "PRIV"});
  EXPECT_EQ(ResolvedObject(), "PRIV");
  EXPECT_EQ(SavedSetting(), "PRIV");
  EXPECT_EQ(SavedPreference(), "PRIV");
}

TEST_F(PrivateEnvTest, IdentifierFormMakesThePrivateEnvironmentCurrent) {
  Connect("PLM1", {"A", "KDR", "PRIV"});
  std::string display;
  EXPECT_EQ(ResolvedIdentifier(&display), "PRIV");
  EXPECT_EQ(display, "PRIV name");
  EXPECT_EQ(SavedPreference(), "PRIV");
}

TEST_F(PrivateEnvTest, UnknownPrivateEnvironmentFails) {
  Connect("PLM1", {"A", "KDR"});
  EXPECT_EQ(ResolvedObject(), "<failed>");
  EXPECT_EQ(ResolvedIdentifier(), "<failed>");
  // The failed calls must leave no choice in the saved settings file for a later process to pick
  // up.
  EXPECT_EQ(SavedSetting(), "<none>");
}

}  // namespace
}  // namespace xcad::test
