// "PLM_DefaultEnv" defined as B: the identifier form replaces the default identifier, and the
// object form follows from then on.
#include <gtest/gtest.h>

#include "SessionHelpersTestSupport.h"
#include "SessionTestFixture.h"

namespace xcad::test {
namespace {

class DefaultEnvTest : public SessionTest {
 protected:
  const ScopedSwitches switches_{{"PLM_DefaultEnv", "B"}};
};

TEST_F(DefaultEnvTest, IdentifierFormReplacesTheDefaultForTheRestOfTheProcess) {
  Connect("PLM1", {"A", "B", "KDR"});
  // The object form only reads the default, still "KDR" before the identifier form ran.
  EXPECT_EQ(ResolvedObject(), "KDR");
  EXPECT_EQ(ResolvedIdentifier(), "B");
  EXPECT_EQ(ResolvedObject(), "B");

  VRNAdpSessionRegistry::Clear();
  Connect("PLM1", {"A", "KDR"});  // without B, the smallest identifier wins over KDR
  EXPECT_EQ(ResolvedIdentifier(), "A");
  EXPECT_EQ(ResolvedObject(), "A");
}

}  // namespace
}  // namespace xcad::test
