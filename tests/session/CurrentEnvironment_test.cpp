// Resolution and change of the current environment, without any switch defined.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PLMPSIAdditionalSessionHelpers.h"
#include "SessionHelpersTestSupport.h"
#include "SessionTestFixture.h"

namespace xcad::test {
namespace {

// Each test connects providers with named environments, optionally stores a setting, a preference
// or an imposed context, and then resolves the current environment. Resolution has an object form,
// which hands out a counted reference, and an identifier form, which fills in texts; the two
// differ in what they save and trace, so many tests run both. The results are checked in the
// returned values, the stored files, the reference counts and the error trace. The fixture unsets
// four switches so that the surroundings of the test run can't change the outcome.
class CurrentEnvironmentTest : public SessionTest {
 protected:
  const ScopedSwitches switches_{{"QTEST_IN", nullptr},
                                 {"PLM_DefaultEnv", nullptr},
                                 {"PLM_privateCustoEnv", nullptr},
                                 {"DoNotReleaseEnvBeforeGettingImposedEnv", nullptr}};
};

// EXPECT_EQ can't deduce a type from a bare {}, so the empty list needs a name.
const std::vector<std::string> kNoTrace;

TEST_F(CurrentEnvironmentTest, SettingNamesTheEnvironmentAndNothingIsWritten) {
  Connect("PLM1", {"A", "B", "KDR"});
  StoreSetting("B");
  // The content is taken before both forms run, so that equality afterwards shows neither of them
  // rewrote the file.
  const std::string before = ReadFile(Path("PLMSessionEnvironmentHelpers.settings"));
  EXPECT_EQ(ResolvedObject(), "B");
  std::string display;
  EXPECT_EQ(ResolvedIdentifier(&display), "B");
  EXPECT_EQ(display, "B name");
  EXPECT_EQ(ReadFile(Path("PLMSessionEnvironmentHelpers.settings")), before);
  EXPECT_FALSE(std::filesystem::exists(Path("PLMSessionHelpers.preferences")));
  EXPECT_EQ(TraceTags(), kNoTrace);
}

TEST_F(CurrentEnvironmentTest, PreferenceIsCopiedIntoTheSettingsAndSaved) {
  Connect("PLM1", {"A", "B", "KDR"});
  StorePreference("B");
  EXPECT_EQ(ResolvedObject(), "B");
  // One call of the object form is enough to put the preference on disk as the setting; the
  // identifier form, in the next test, goes less far.
  EXPECT_EQ(SavedSetting(), "B");
}

TEST_F(CurrentEnvironmentTest, IdentifierFormLetsAnEmptySettingGiveWayToThePreference) {
  Connect("PLM1", {"A", "B", "KDR"});
  StorePreference("B");
  StoreSetting("");
  EXPECT_EQ(ResolvedIdentifier(), "B");
  VRNUnicodeString committed;
  // ReadAttr gives 1 when the attribute is found and 0 when it is not.
  EXPECT_EQ(Settings()->ReadAttr("CurrentEnvironment", &committed), 1);
  EXPECT_EQ(committed, "B");
  EXPECT_EQ(SavedSetting(), "");  // committed, not saved
}

TEST_F(CurrentEnvironmentTest, FallbackPrefersKdrElseTheSmallestIdentifier) {
  struct Case {
    std::vector<std::string> environments;
    std::string expected;
  };
  // Identifiers are ordered by character code: among "b", "B" and "Z" the smallest is "B", because
  // upper-case letters (B is 66) come before lower-case ones (b is 98). KDR wins wherever it is
  // listed, and an empty list fails.
  const Case cases[] = {
      {{"B", "A", "KDR"}, "KDR"},
      {{"B", "A"}, "A"},
      {{"b", "B", "Z"}, "B"},
      {{}, "<failed>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.environments));
    // Clearing the registry keeps the KDR of the first case from deciding the later ones.
    VRNAdpSessionRegistry::Clear();
    Connect("PLM1", c.environments);
    EXPECT_EQ(ResolvedObject(), c.expected);
    EXPECT_EQ(ResolvedIdentifier(), c.expected);
  }
  // Nothing is stored by the fallback.
  EXPECT_EQ(SavedSetting(), "<none>");
  EXPECT_EQ(SavedPreference(), "<none>");
}

// KDR is connected and would win if nothing were stored, so the failure shows that a stored name
// that can't be found is not replaced by the fallback.
TEST_F(CurrentEnvironmentTest, UnknownStoredEnvironmentFailsWithoutFallback) {
  Connect("PLM1", {"A", "KDR"});
  StoreSetting("Gone");
  EXPECT_EQ(ResolvedObject(), "<failed>");
  EXPECT_EQ(ResolvedIdentifier(), "<failed>");
}

TEST_F(CurrentEnvironmentTest, MissingProviderFailsAndReleasesTheCallersObject) {
  Connect("PLM1", {"KDR"});
  VRNIAdpEnvironment* environment = nullptr;
  ASSERT_EQ(VRNAdpDictionaryServices::GetEnvironment("PLM1", "KDR", environment), S_OK);
  VRNIAdpEnvironment* held = environment;
  held->AddRef();  // the test's own reference, to watch the count
  // The three references are the registry's, the one GetEnvironment gave to the caller, and the
  // test's own.
  ASSERT_EQ(held->RefCount(), 3u);
  VRNAdpSessionRegistry::DisconnectProvider("PLM1");
  EXPECT_EQ(Helpers().GetCurrentEnvironment(environment), E_FAIL);
  EXPECT_EQ(environment, nullptr);
  // The count falls from 3 to 2 and the caller's pointer is null: the object passed in is released
  // even when the call fails, so the caller must not release it again.
  EXPECT_EQ(held->RefCount(), 2u);
  held->Release();
  // Both outputs start with text, so finding them empty shows that a failure clears them.
  VRNString identifier("stale");
  VRNUnicodeString name("stale");
  EXPECT_EQ(Helpers().GetCurrentEnvironment(identifier, name), E_FAIL);
  EXPECT_TRUE(identifier.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(CurrentEnvironmentTest, ImposedContextReplacesTheResolvedEnvironment) {
  Connect("PLM1", {"A", "B"});
  StoreSetting("B");
  VRNIAdpEnvironment* stored = nullptr;
  ASSERT_EQ(VRNAdpDictionaryServices::GetEnvironment("PLM1", "B", stored), S_OK);
  VRNAdpSessionRegistry::SetImposedContext("A");

  EXPECT_EQ(ResolvedObject(), "A");
  // The two left are the registry's reference and the one this test holds. A third would mean that
  // resolving B first and then switching to A had leaked it.
  EXPECT_EQ(stored->RefCount(), 2u);  // the resolved B was given back
  stored->Release();
  ASSERT_EQ(trace_.size(), 1u);
  EXPECT_EQ(trace_[0].tag, "PRD_GetCurrentEnvironment_ImposedContextOK");
  EXPECT_EQ(trace_[0].text, "imposed context OK");
  EXPECT_EQ(trace_[0].severity, 0);
  EXPECT_EQ(trace_[0].file, "PLMPSISessionHelpers.cpp");

  // Emptying the trace leaves only what the identifier form adds from here on.
  trace_.clear();
  std::string display;
  EXPECT_EQ(ResolvedIdentifier(&display), "A");
  EXPECT_EQ(display, "A name");
  EXPECT_EQ(TraceTags(), kNoTrace);  // the identifier form traces nothing

  VRNAdpSessionRegistry::SetImposedContext("Z");
  EXPECT_EQ(ResolvedIdentifier(), "<failed>");
  EXPECT_EQ(ResolvedObject(), "<failed>");
  // Both entries come from the object form, as the identifier form is silent. The context itself
  // is read, hence the first tag, and only then does the search for "Z" fail.
  EXPECT_EQ(TraceTags(), (std::vector<std::string>{"PRD_GetCurrentEnvironment_ImposedContextOK",
                                                   "PRD_GetCurrentEnvironment_MandEnvFailed"}));
  EXPECT_EQ(trace_.back().text, "mand env failed");
}

// An empty imposed context is not the same as none: KDR could be resolved, yet the call fails.
TEST_F(CurrentEnvironmentTest, EmptyImposedContextTracesBoth) {
  Connect("PLM1", {"KDR"});
  VRNAdpSessionRegistry::SetImposedContext("");
  EXPECT_EQ(ResolvedObject(), "<failed>");
  ASSERT_EQ(TraceTags(), (std::vector<std::string>{"PRD_GetCurrentEnvironment_ImposedContextOK",
                                                   "PRD_GetCurrentEnvironment_MandContextEmpty",
                                                   "PRD_GetCurrentEnvironment_MandEnvFailed"}));
  EXPECT_EQ(trace_[1].text, "mand context empty");
}

TEST_F(CurrentEnvironmentTest, SetCurrentEnvironmentWritesAndSavesBoth) {
  Connect("PLM1", {"A"});
  Connect("Other", {"B"});
  // An empty identifier is a bad argument, while a well-formed one that no provider knows is a
  // plain failure.
  EXPECT_EQ(Helpers().SetCurrentEnvironment(""), E_INVALIDARG);
  EXPECT_EQ(Helpers().SetCurrentEnvironment("Nowhere"), E_FAIL);
  EXPECT_EQ(SavedSetting(), "<none>");
  EXPECT_EQ(SavedPreference(), "<none>");
  // Staged values of a refused change are not left for a later commit.
  EXPECT_EQ(Settings()->Commit(0), 1);
  VRNUnicodeString staged;
  // Had the refused call left "Nowhere" staged, the commit just above would have made it readable
  // and this would give 1.
  EXPECT_EQ(Settings()->ReadAttr("CurrentEnvironment", &staged), 0);

  // Any connected provider's environment is accepted.
  EXPECT_EQ(Helpers().SetCurrentEnvironment("B"), S_OK);
  EXPECT_EQ(SavedSetting(), "B");
  EXPECT_EQ(SavedPreference(), "B");
}

// While a context is imposed, only that same environment can be set. B is refused although it is
// connected, and "Unknown" is refused although it matches the context, because no provider has it.
TEST_F(CurrentEnvironmentTest, SetCurrentEnvironmentUnderAnImposedContext) {
  Connect("PLM1", {"A", "B"});
  VRNAdpSessionRegistry::SetImposedContext("A");
  EXPECT_EQ(Helpers().SetCurrentEnvironment("B"), E_FAIL);
  EXPECT_EQ(SavedSetting(), "<none>");
  EXPECT_EQ(Helpers().SetCurrentEnvironment("A"), S_OK);
  EXPECT_EQ(SavedSetting(), "A");
  VRNAdpSessionRegistry::SetImposedContext("Unknown");
  EXPECT_EQ(Helpers().SetCurrentEnvironment("Unknown"), E_FAIL);
}

TEST_F(CurrentEnvironmentTest, RefusedSettingsFolderMeansNoRepositoryAndFailure) {
  Connect("PLM1", {"KDR"});
  // A file where the settings file should be readable makes the repository unavailable.
  std::filesystem::create_directory(Path("PLMSessionEnvironmentHelpers.settings"));
  // The reset has to follow the creation of the directory, so that the next use opens the
  // repository anew and meets it.
  xcad::platform::ResetRepositoriesForTesting();
  EXPECT_EQ(ResolvedObject(), "<failed>");
  EXPECT_EQ(ResolvedIdentifier(), "<failed>");
  EXPECT_EQ(Helpers().SetCurrentEnvironment("KDR"), E_FAIL);
}

TEST_F(CurrentEnvironmentTest, AdditionalHelpersGiveANamedEnvironment) {
  VRNIAdpEnvironment* environment = nullptr;
  EXPECT_EQ(PLMPSIAdditionalSessionHelpers::GetEnvironment("KDR", environment), E_FAIL);
  Connect("PLM1", {"KDR"});
  Connect("Other", {});
  Connect("TST", {});
  ASSERT_EQ(PLMPSIAdditionalSessionHelpers::GetEnvironment("KDR", environment), S_OK);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->GetIdentifier(), "KDR");
  environment->Release();
  // The pointer still holds the address released just above; the failing call sets it to null, so
  // no stale address is left.
  EXPECT_EQ(PLMPSIAdditionalSessionHelpers::GetEnvironment("Missing", environment), E_FAIL);
  EXPECT_EQ(environment, nullptr);
  VRNAdpSessionRegistry::DisconnectProvider("PLM1");
  VRNAdpSessionRegistry::DisconnectProvider("TST");
  VRNAdpSessionRegistry::ConnectProvider("Third");
  // With only "Other" and "Third" connected the result is E_INVALIDARG, unlike the E_FAIL given
  // when no provider was connected or the name was missing.
  EXPECT_EQ(PLMPSIAdditionalSessionHelpers::GetEnvironment("KDR", environment), E_INVALIDARG);
}

}  // namespace
}  // namespace xcad::test
