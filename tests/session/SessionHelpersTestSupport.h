// Helpers of the environment-resolution tests: repository values and environment objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "PLMPSISessionHelpers.h"
#include "VRNAdpDictionaryServices.h"
#include "VRNIAdpEnvironment.h"
#include "VRNSysPreferenceRepository.h"
#include "VRNSysRepositoryInternal.h"
#include "VRNSysSettingRepository.h"

namespace xcad::test {

inline PLMPSISessionHelpers& Helpers() {
  PLMPSISessionHelpers* helpers = nullptr;
  PLMPSISessionHelpers::GetSessionHelpers(helpers);
  return *helpers;
}

inline VRNSysSettingRepository* Settings() {
  return VRNSysSettingRepository::GetRepository("PLMSessionEnvironmentHelpers", 0);
}

inline VRNSysPreferenceRepository* Preferences() {
  return VRNSysPreferenceRepository::GetPreferenceRepository("PLMSessionHelpers");
}

// Stores `value` under "CurrentEnvironment" in the settings, committed and saved.
inline void StoreSetting(const char* value) {
  const VRNUnicodeString text(value);
  ASSERT_EQ(Settings()->WriteAttr("CurrentEnvironment", &text), 1);
  ASSERT_EQ(Settings()->Commit(0), 1);
  ASSERT_EQ(Settings()->SaveRepository(nullptr), S_OK);
}

// Stores `value` under "CurrentEnvironment" in the preferences, committed and saved.
inline void StorePreference(const char* value) {
  const VRNUnicodeString text(value);
  ASSERT_EQ(Preferences()->WritePreference("CurrentEnvironment", &text), 1);
  ASSERT_EQ(Preferences()->Commit(), 1);
  ASSERT_EQ(Preferences()->SaveRepository(nullptr), S_OK);
}

// What the saved files hold under "CurrentEnvironment" ("<none>" when nothing), read as a new
// process would.
inline std::string SavedSetting() {
  xcad::platform::ResetRepositoriesForTesting();
  VRNUnicodeString value("<none>");
  Settings()->ReadAttr("CurrentEnvironment", &value);
  return value.Utf8();
}
inline std::string SavedPreference() {
  xcad::platform::ResetRepositoriesForTesting();
  VRNUnicodeString value("<none>");
  Preferences()->ReadPreference("CurrentEnvironment", &value);
  return value.Utf8();
}

// The identifier of the environment the object form resolves ("<failed>" on failure, after
// checking that the pointer is null then).
inline std::string ResolvedObject() {
  VRNIAdpEnvironment* environment = nullptr;
  const HRESULT status = Helpers().GetCurrentEnvironment(environment);
  if (FAILED(status)) {
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(environment, nullptr);
    return "<failed>";
  }
  EXPECT_NE(environment, nullptr);
  if (environment == nullptr) return "<null>";
  const std::string identifier = environment->GetIdentifier().Str();
  environment->Release();
  return identifier;
}

// The identifier the identifier form resolves ("<failed>" on failure, with empty outputs then
// unless an imposed context failed after the verification).
inline std::string ResolvedIdentifier(std::string* display_name = nullptr) {
  VRNString identifier("stale");
  VRNUnicodeString name("stale");
  const HRESULT status = Helpers().GetCurrentEnvironment(identifier, name);
  if (FAILED(status)) {
    EXPECT_EQ(status, E_FAIL);
    return "<failed>";
  }
  if (display_name != nullptr) *display_name = name.Utf8();
  return identifier.Str();
}

}  // namespace xcad::test
