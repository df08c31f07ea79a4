// Loading the PLM session registry from JSON.
#include <gtest/gtest.h>

#include <fstream>

#include "PLMManageContext.h"
#include "SessionTestFixture.h"
#include "VRNAdpConnectionServices.h"
#include "VRNAdpDictionaryServices.h"
#include "VRNPsiProviderConnectionServices.h"

namespace xcad::test {
namespace {

using RegistryJsonTest = SessionTest;

// Covers a whole registry in one text: the default for "connected", a provider that is switched
// off, environments with and without a display name, and an imposed context.
TEST_F(RegistryJsonTest, LoadsProvidersEnvironmentsAndImposedContext) {
  const std::string text = R"({
    "providers": [
      {"name": "TST", "environments": [{"id": "A"}]},
      {"name": "PLM1", "environments": [{"id": "KDR", "displayName": "Kernel"}, {"id": "B"}]},
      {"name": "Offline", "connected": false, "environments": [{"id": "C"}]}
    ],
    "imposedContext": "KDR"
  })";
  const std::string path = Path("registry.json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << text;
  ASSERT_EQ(VRNAdpSessionRegistry::LoadFromFile(path.c_str()), S_OK);

  VRNListValVRNString providers;
  ASSERT_EQ(VRNAdpConnectionServices::GetConnectedProviders(providers), S_OK);
  // Three providers are declared but "Offline" has "connected" set to false. The other two leave
  // it out and count as connected.
  ASSERT_EQ(providers.Size(), 2);
  EXPECT_EQ(providers[1], "TST");
  EXPECT_EQ(providers[2], "PLM1");
  VRNString chosen;
  ASSERT_EQ(VRNPsiProviderConnectionServices::GetConnectedProvider(chosen), S_OK);
  // Not simply the first connected provider: "TST" comes earlier in the list.
  EXPECT_EQ(chosen, "PLM1");

  VRNListValVRNString ids;
  VRNListValVRNUnicodeString names;
  ASSERT_EQ(VRNAdpDictionaryServices::ListEnvironments("PLM1", ids, names), S_OK);
  ASSERT_EQ(ids.Size(), 2);
  EXPECT_EQ(names[1], "Kernel");
  EXPECT_EQ(names[2], "B");  // the identifier when no display name is given
  // A provider that is not connected can still be asked for its environments. The lists still hold
  // the two from "PLM1", so a size of 1 shows that they are replaced, not extended.
  ASSERT_EQ(VRNAdpDictionaryServices::ListEnvironments("Offline", ids, names), S_OK);
  EXPECT_EQ(ids.Size(), 1);

  VRNUnicodeString imposed;
  ASSERT_EQ(PLMManageContext::GetImposedContext(imposed), S_OK);
  EXPECT_EQ(imposed, "KDR");
}

TEST_F(RegistryJsonTest, BadTextLeavesTheRegistryAsItWas) {
  // The state that must survive every refused text below.
  Connect("PLM1", {"KDR"});
  // Several entries begin with a valid provider "X" and go wrong later, so loading has to be all
  // or nothing: applying providers while reading would leave "X" behind.
  const char* refused[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"providers": {"name": "X"}})",
      R"({"providers": [{"environments": []}]})",
      R"({"providers": [{"name": "X", "connected": "yes"}]})",
      R"({"providers": [{"name": "X", "environments": [{"displayName": "no id"}]}]})",
      R"({"providers": [{"name": "X", "environments": [{"id": "A"}, {"id": "A"}]}]})",
      R"({"providers": [{"name": "X"}, {"name": "X"}]})",
      R"({"providers": [{"name": ""}]})",
      R"({"imposedContext": 3})",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_EQ(VRNAdpSessionRegistry::LoadFromJson(text), E_FAIL);
    VRNListValVRNString providers;
    VRNAdpConnectionServices::GetConnectedProviders(providers);
    // Stops the test before the index below when the list does not hold exactly one provider.
    ASSERT_EQ(providers.Size(), 1);
    EXPECT_EQ(providers[1], "PLM1");
  }
  // A missing file counts as a failed load, a null path as a bad argument.
  EXPECT_EQ(VRNAdpSessionRegistry::LoadFromFile(Path("missing.json").c_str()), E_FAIL);
  EXPECT_EQ(VRNAdpSessionRegistry::LoadFromFile(nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace xcad::test
