// "DoNotReleaseEnvBeforeGettingImposedEnv" defined: the resolved environment stays alive until
// the imposed one is had, and no reference is lost either way.
#include <gtest/gtest.h>

#include "SessionHelpersTestSupport.h"
#include "SessionTestFixture.h"

namespace xcad::test {
namespace {

class KeepEnvironmentTest : public SessionTest {
 protected:
  const ScopedSwitches switches_{{"DoNotReleaseEnvBeforeGettingImposedEnv", "1"}};
};

TEST_F(KeepEnvironmentTest, ResolvedEnvironmentIsGivenBackOnceTheImposedOneIsHad) {
  Connect("PLM1", {"A", "B"});
  StoreSetting("B");
  VRNIAdpEnvironment* resolved = nullptr;
  ASSERT_EQ(VRNAdpDictionaryServices::GetEnvironment("PLM1", "B", resolved), S_OK);
  VRNAdpSessionRegistry::SetImposedContext("A");

  VRNIAdpEnvironment* environment = nullptr;
  ASSERT_EQ(Helpers().GetCurrentEnvironment(environment), S_OK);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->GetIdentifier(), "A");
  EXPECT_EQ(resolved->RefCount(), 2u);  // the registry's and the test's: none leaked
  environment->Release();
  resolved->Release();
}

TEST_F(KeepEnvironmentTest, CallerKeepsTheResolvedEnvironmentWhenTheImposedOneFails) {
  Connect("PLM1", {"A", "B"});
  StoreSetting("B");
  VRNAdpSessionRegistry::SetImposedContext("Missing");
  VRNIAdpEnvironment* environment = nullptr;
  EXPECT_EQ(Helpers().GetCurrentEnvironment(environment), E_FAIL);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->GetIdentifier(), "B");
  EXPECT_EQ(environment->RefCount(), 2u);  // the registry's and the caller's
  environment->Release();
  EXPECT_EQ(TraceTags(), (std::vector<std::string>{"PRD_GetCurrentEnvironment_ImposedContextOK",
                                                   "PRD_GetCurrentEnvironment_MandEnvFailed"}));
}

}  // namespace
}  // namespace xcad::test
