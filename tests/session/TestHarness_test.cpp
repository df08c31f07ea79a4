// "QTEST_IN" defined, "PLM_privateCustoEnv" not: the fallback has nothing to offer.
#include <gtest/gtest.h>

#include "SessionHelpersTestSupport.h"
#include "SessionTestFixture.h"

namespace xcad::test {
namespace {

// Keeps the fallback switched on but without a private environment to name. Resolution then fails
// even with A and KDR connected, unless a stored setting decides it.
class TestHarnessTest : public SessionTest {
 protected:
  const ScopedSwitches switches_{{"QTEST_IN", "1"}, {"PLM_privateCustoEnv", nullptr}};
};

TEST_F(TestHarnessTest, FallbackFailsWithoutPrivateEnvironment) {
  Connect("PLM1", {"A", "KDR"});
  EXPECT_EQ(ResolvedObject(), "<failed>");
  EXPECT_EQ(ResolvedIdentifier(), "<failed>");
}

TEST_F(TestHarnessTest, StoredEnvironmentIsStillUsed) {
  Connect("PLM1", {"A", "KDR"});
  // Since the fallback fails under these switches, an answer of A can come only from this setting.
  StoreSetting("A");
  EXPECT_EQ(ResolvedObject(), "A");
  EXPECT_EQ(ResolvedIdentifier(), "A");
}

}  // namespace
}  // namespace xcad::test
