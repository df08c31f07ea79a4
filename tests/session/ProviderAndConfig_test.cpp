// Provider choice, back-support switch and the inert configuration-session helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PLMPSIConfigSessionHelpers.h"
#include "SessionTestFixture.h"
#include "VRNBaseUnknown.h"
#include "VRNPsiProviderConnectionServices.h"
#include "VRNPsiVRNBackSupport.h"

namespace xcad::test {
namespace {

using ProviderTest = SessionTest;

// Drives the provider choice from a table of connected names, then exercises two services reached
// through static calls. A lone provider is taken whatever its name; among several, PLM1 goes
// before TST in either order, and without those two the choice is refused. The back-support switch
// and the helper instance outlive a single call, so their tests depend on the order of steps.
TEST_F(ProviderTest, ChoiceAmongConnectedProviders) {
  struct Case {
    std::vector<std::string> connected;
    HRESULT status;
    std::string provider;  // "untouched" when the out value must not change
  };
  const Case cases[] = {
      {{}, E_FAIL, "untouched"},
      {{"Other"}, S_OK, "Other"},
      {{"TST", "PLM1"}, S_OK, "PLM1"},
      {{"PLM1", "TST"}, S_OK, "PLM1"},
      {{"A", "TST"}, S_OK, "TST"},
      {{"A", "B"}, E_INVALIDARG, "untouched"},
      {{"plm1", "tst"}, E_INVALIDARG, "untouched"},  // exact comparison
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.connected));
    // Rows must not add up: with "Other" left from the second row, the third would run with three
    // providers.
    VRNAdpSessionRegistry::Clear();
    for (const std::string& name : c.connected) Connect(name.c_str(), {});
    // The seed shows whether a failing call wrote to its output.
    VRNString provider("untouched");
    EXPECT_EQ(VRNPsiProviderConnectionServices::GetConnectedProvider(provider), c.status);
    EXPECT_EQ(provider, c.provider.c_str());
  }
}

TEST(BackSupportTest, OffUntilEnabled) {
  EXPECT_EQ(VRNPsiVRNBackSupport::IsVRNBackSupportEnabled(), 0);
  EXPECT_EQ(VRNPsiVRNBackSupport::EnableVRNBackSupport(1), S_OK);
  EXPECT_EQ(VRNPsiVRNBackSupport::IsVRNBackSupportEnabled(), 1);
  // Turning the switch off again keeps the enabled state from reaching later tests in the same
  // process.
  EXPECT_EQ(VRNPsiVRNBackSupport::EnableVRNBackSupport(0), S_OK);
  EXPECT_EQ(VRNPsiVRNBackSupport::IsVRNBackSupportEnabled(), 0);
}

TEST(ConfigSessionHelpersTest, InertAnswers) {
  PLMPSIConfigSessionHelpers* helpers = nullptr;
  ASSERT_EQ(PLMPSIConfigSessionHelpers::GetConfigSessionHelpers(helpers), S_OK);
  ASSERT_NE(helpers, nullptr);
  PLMPSIConfigSessionHelpers* again = nullptr;
  PLMPSIConfigSessionHelpers::GetConfigSessionHelpers(again);
  EXPECT_EQ(helpers, again);

  EXPECT_EQ(helpers->SetConfigStatus(1), S_OK);
  // Starts at 1 so that the 0 expected below must have been written by the call, despite the 1
  // just set.
  std::uint8_t status = 1;
  EXPECT_EQ(helpers->GetConfigStatus(status), S_OK);
  EXPECT_EQ(status, 0);

  VRNBaseUnknown* input = new VRNBaseUnknown();
  EXPECT_EQ(helpers->SetCurrentConfigOperationInput(input), S_OK);
  EXPECT_EQ(input->RefCount(), 1u);  // nothing is kept
  input->Release();

  void* out = nullptr;
  EXPECT_EQ(helpers->GetCurrentConfigOperationInput(IID_VRNBaseUnknown, &out), S_FALSE);
  EXPECT_EQ(out, nullptr);
  // A null pointer staying null cannot tell an untouched output from a cleared one, so the call is
  // repeated with a non-null address.
  int sentinel = 0;
  out = &sentinel;
  EXPECT_EQ(helpers->GetCurrentConfigOperationInput(IID_VRNBaseUnknown, &out), S_FALSE);
  EXPECT_EQ(out, &sentinel);

  // Assigning the instance to itself keeps it intact.
  *helpers = *again;
  EXPECT_EQ(helpers->GetConfigStatus(status), S_OK);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace xcad::test
