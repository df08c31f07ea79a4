// The PLM session registry and the connection, dictionary and imposed-context services.
#include <gtest/gtest.h>

#include "PLMManageContext.h"
#include "SessionTestFixture.h"
#include "VRNAdpConnectionServices.h"
#include "VRNAdpDictionaryServices.h"
#include "VRNIAdpEnvironment.h"

namespace xcad::test {
namespace {

using RegistryTest = SessionTest;

TEST_F(RegistryTest, ProvidersAndEnvironmentsInDeclarationOrder) {
  Connect("PLM1", {"KDR", "A"});
  Connect("TST", {});
  // Connecting again changes nothing: the list below still has two entries, with "PLM1" first.
  EXPECT_EQ(VRNAdpSessionRegistry::ConnectProvider("PLM1"), S_FALSE);
  EXPECT_EQ(VRNAdpSessionRegistry::ConnectProvider(""), E_INVALIDARG);

  VRNListValVRNString providers;
  ASSERT_EQ(VRNAdpConnectionServices::GetConnectedProviders(providers), S_OK);
  ASSERT_EQ(providers.Size(), 2);
  EXPECT_EQ(providers[1], "PLM1");
  EXPECT_EQ(providers[2], "TST");

  VRNListValVRNString ids;
  VRNListValVRNUnicodeString names;
  ASSERT_EQ(VRNAdpDictionaryServices::ListEnvironments("PLM1", ids, names), S_OK);
  ASSERT_EQ(ids.Size(), 2);
  EXPECT_EQ(ids[1], "KDR");
  EXPECT_EQ(names[1], "KDR name");
  EXPECT_EQ(ids[2], "A");
  // A known provider without environments is a success with an empty list, which replaces the two
  // entries from the call before.
  ASSERT_EQ(VRNAdpDictionaryServices::ListEnvironments("TST", ids, names), S_OK);
  EXPECT_EQ(ids.Size(), 0);
  // A marker to show that the failing call for an unknown provider leaves the caller's list alone.
  ids.Append("kept");
  EXPECT_EQ(VRNAdpDictionaryServices::ListEnvironments("Unknown", ids, names), E_FAIL);
  EXPECT_EQ(ids.Size(), 1);

  // Removing the first provider moves "TST" from position 2 to 1.
  EXPECT_EQ(VRNAdpSessionRegistry::DisconnectProvider("PLM1"), S_OK);
  EXPECT_EQ(VRNAdpSessionRegistry::DisconnectProvider("PLM1"), S_FALSE);
  ASSERT_EQ(VRNAdpConnectionServices::GetConnectedProviders(providers), S_OK);
  ASSERT_EQ(providers.Size(), 1);
  EXPECT_EQ(providers[1], "TST");
}

TEST_F(RegistryTest, EnvironmentObjectsAreCountedAndOutliveTheirDeclaration) {
  Connect("PLM1", {"KDR"});
  // A raw pointer, not a handle: GetEnvironment adds a reference that this test has to release
  // itself.
  VRNIAdpEnvironment* environment = nullptr;
  ASSERT_EQ(VRNAdpDictionaryServices::GetEnvironment("PLM1", "KDR", environment), S_OK);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->GetIdentifier(), "KDR");
  EXPECT_EQ(environment->GetDisplayName(), "KDR name");
  EXPECT_EQ(environment->GetProvider(), "PLM1");
  EXPECT_EQ(environment->RefCount(), 2u);  // the registry's and the caller's

  void* queried = nullptr;
  ASSERT_EQ(environment->QueryInterface(IID_VRNIAdpEnvironment, &queried), S_OK);
  EXPECT_EQ(queried, environment);
  // Gives back the reference added by QueryInterface. The one from GetEnvironment remains.
  environment->Release();

  // A new display name makes a new object; the caller's keeps the old one.
  EXPECT_EQ(VRNAdpSessionRegistry::AddEnvironment("PLM1", "KDR", "Renamed"), S_FALSE);
  EXPECT_EQ(environment->GetDisplayName(), "KDR name");
  // The registry let go of the old object when it replaced it, so the count fell from 2 to 1.
  EXPECT_EQ(environment->RefCount(), 1u);
  // Removes the renamed entry; the caller's older object is not touched by this.
  EXPECT_EQ(VRNAdpSessionRegistry::RemoveEnvironment("PLM1", "KDR"), S_OK);
  EXPECT_EQ(VRNAdpSessionRegistry::RemoveEnvironment("PLM1", "KDR"), S_FALSE);
  // Releases the last reference, so `environment` must not be used after this line.
  environment->Release();

  // Stays null through both failures, an unknown environment of a connected provider and an
  // unknown provider, which give the same E_FAIL.
  VRNIAdpEnvironment* untouched = nullptr;
  EXPECT_EQ(VRNAdpDictionaryServices::GetEnvironment("PLM1", "KDR", untouched), E_FAIL);
  EXPECT_EQ(VRNAdpDictionaryServices::GetEnvironment("Nobody", "KDR", untouched), E_FAIL);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(VRNAdpSessionRegistry::AddEnvironment("PLM1", "", "empty"), E_INVALIDARG);
}

TEST_F(RegistryTest, ImposedContext) {
  VRNUnicodeString identifier("untouched");
  // Nothing has been imposed at this point. Any negative result will do, but the caller's string
  // must keep its content.
  EXPECT_LT(PLMManageContext::GetImposedContext(identifier), 0);
  EXPECT_EQ(identifier, "untouched");
  // An empty identifier is a value of its own: reading it back succeeds with "", unlike the case
  // where nothing is imposed.
  ASSERT_EQ(VRNAdpSessionRegistry::SetImposedContext(""), S_OK);
  EXPECT_EQ(PLMManageContext::GetImposedContext(identifier), S_OK);
  EXPECT_EQ(identifier, "");
  ASSERT_EQ(VRNAdpSessionRegistry::SetImposedContext("KDR"), S_OK);
  EXPECT_EQ(PLMManageContext::GetImposedContext(identifier), S_OK);
  EXPECT_EQ(identifier, "KDR");
  // Clearing returns to the failing state of the start, which setting an empty identifier does not
  // do.
  ASSERT_EQ(VRNAdpSessionRegistry::ClearImposedContext(), S_OK);
  EXPECT_LT(PLMManageContext::GetImposedContext(identifier), 0);
}

}  // namespace
}  // namespace xcad::test
