// The current environment of the session: resolution, change and the environment object.
#include "PLMPSISessionHelpers.h"

#include <mutex>
#include <optional>
#include <string>

#include "PLMManageContext.h"
#include "PLMPSISessionHelpersInternal.h"
#include "PLMPSISessionKeysInternal.h"
#include "PLMPSISessionRepositoriesInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNAdpConnectionServices.h"
#include "VRNAdpDictionaryServices.h"
#include "VRNIAdpEnvironment.h"
#include "VRNListVal.h"
#include "VRNOmx.h"
#include "VRNPsiProviderConnectionServices.h"
#include "VRNSysPreferenceRepository.h"
#include "VRNSysSettingRepository.h"
#include "XCADProcessSwitchesInternal.h"

using xcad::session::GetRepositories;
using xcad::session::kCurrentEnvironmentKey;

PLMPSISessionHelpers PLMPSISessionHelpers::_PLMPSISessionHelpers;

namespace {

using xcad::system::SwitchId;

// "QTEST_IN", read when the library is loaded: the session runs under the platform's test
// harness.
bool UnderTestHarness() { return xcad::system::IsSwitchDefined(SwitchId::kTestHarness); }

// The text of a switch, or nothing when its variable is not defined.
std::optional<std::string> ReadVariable(SwitchId id) {
  const xcad::system::SwitchValue& value = xcad::system::Switch(id);
  if (!value.defined) return std::nullopt;
  return value.text;
}

// "PLM_privateCustoEnv", read once per form of GetCurrentEnvironment at its first use.
std::optional<std::string> PrivateCustoEnvOfObjectForm() {
  return ReadVariable(SwitchId::kPrivateCustoEnvObjectForm);
}
std::optional<std::string> PrivateCustoEnvOfIdentifierForm() {
  return ReadVariable(SwitchId::kPrivateCustoEnvIdentifierForm);
}

// "DoNotReleaseEnvBeforeGettingImposedEnv", read once at first use.
bool KeepEnvironmentUntilImposedOneIsHad() {
  return xcad::system::IsSwitchDefined(SwitchId::kKeepEnvBeforeImposedEnv);
}

// "PLM_DefaultEnv", read once at first use.
std::optional<std::string> DefaultEnvVariable() { return ReadVariable(SwitchId::kDefaultEnv); }

// The environment chosen by the fallback when the provider offers it: "KDR" until the
// identifier form of GetCurrentEnvironment replaces it from "PLM_DefaultEnv".
std::mutex g_default_mutex;
VRNString g_default_identifier("KDR");

VRNString DefaultIdentifier() {
  std::lock_guard<std::mutex> lock(g_default_mutex);
  return g_default_identifier;
}

void ReplaceDefaultIdentifierFromVariable() {
  const std::optional<std::string> value = DefaultEnvVariable();
  if (!value) return;
  std::lock_guard<std::mutex> lock(g_default_mutex);
  g_default_identifier = VRNString(*value);
}

// The fallback's choice among `identifiers`: the default identifier when listed, else the
// smallest. False for an empty list.
bool ChooseFallback(const VRNListValVRNString& identifiers, VRNString& chosen) {
  if (identifiers.Size() == 0) return false;
  const VRNString preferred = DefaultIdentifier();
  if (identifiers.Locate(preferred) != 0) {
    chosen = preferred;
    return true;
  }
  int smallest = 1;
  for (int i = 2; i <= identifiers.Size(); ++i) {
    if (identifiers[i] < identifiers[smallest]) smallest = i;
  }
  chosen = identifiers[smallest];
  return true;
}

VRNString Narrow(const VRNUnicodeString& text) { return VRNString(text.ConvertToChar()); }

// Asks the dictionary for `identifier` into `environment`; true when an object came.
bool FetchEnvironment(const VRNString& provider, const VRNString& identifier,
                      VRNIAdpEnvironment*& environment) {
  return SUCCEEDED(VRNAdpDictionaryServices::GetEnvironment(provider, identifier, environment)) &&
         environment != nullptr;
}

void ReleaseInto(VRNIAdpEnvironment*& environment) {
  if (environment != nullptr) {
    environment->Release();
    environment = nullptr;
  }
}

// The connected provider, then the two repositories; false when any is missing (the
// repositories are not asked for when there is no provider).
bool GetProviderAndRepositories(VRNString& provider, VRNSysPreferenceRepository*& preferences,
                                VRNSysSettingRepository*& settings) {
  if (FAILED(VRNPsiProviderConnectionServices::GetConnectedProvider(provider))) return false;
  return GetRepositories(preferences, settings);
}

// The identifiers of the environments of `provider`; the dictionary's status.
HRESULT ListIdentifiers(const VRNString& provider, VRNListValVRNString& identifiers) {
  VRNListValVRNUnicodeString display_names;
  return VRNAdpDictionaryServices::ListEnvironments(provider, identifiers, display_names);
}

// Looks for the environment `name` among those of `provider`: true, with its identifier and
// display name, when the provider lists it.
bool FindListedEnvironment(const VRNString& provider, const VRNUnicodeString& name,
                           VRNString& identifier, VRNUnicodeString& display_name) {
  VRNListValVRNString identifiers;
  VRNListValVRNUnicodeString display_names;
  if (FAILED(VRNAdpDictionaryServices::ListEnvironments(provider, identifiers, display_names))) {
    return false;
  }
  const int position = identifiers.Locate(Narrow(name));
  if (position == 0) return false;
  identifier = identifiers[position];
  display_name = display_names[position];
  return true;
}

// Under the test harness, makes the private customization environment `private_env` current
// through `helpers`: false when none is named or the change fails. Gives its identifier.
bool MakePrivateEnvironmentCurrent(PLMPSISessionHelpers& helpers,
                                   const std::optional<std::string>& private_env,
                                   VRNString& identifier) {
  if (!private_env) return false;
  identifier = VRNString(*private_env);
  return SUCCEEDED(helpers.SetCurrentEnvironment(identifier));
}

}  // namespace

namespace xcad::session {

void ResetDefaultEnvironmentForTesting() {
  std::lock_guard<std::mutex> lock(g_default_mutex);
  g_default_identifier = VRNString("KDR");
}

}  // namespace xcad::session

PLMPSISessionHelpers::PLMPSISessionHelpers() = default;
PLMPSISessionHelpers::~PLMPSISessionHelpers() = default;

HRESULT PLMPSISessionHelpers::GetSessionHelpers(PLMPSISessionHelpers*& helpers) {
  helpers = &_PLMPSISessionHelpers;
  return S_OK;
}

HRESULT PLMPSISessionHelpers::GetCurrentEnvironment(VRNIAdpEnvironment*& environment) {
  ReleaseInto(environment);
  return xcad::StatusBoundary([&]() -> HRESULT {
    HRESULT result = E_FAIL;
    VRNString provider;
    VRNSysPreferenceRepository* preferences = nullptr;
    VRNSysSettingRepository* settings = nullptr;
    if (!GetProviderAndRepositories(provider, preferences, settings)) return E_FAIL;

    // The stored environment: the setting, else the preference, copied into the settings.
    VRNUnicodeString name;
    bool use_stored = false;
    const int setting_read = settings->ReadAttr(kCurrentEnvironmentKey, &name);
    if (!name.IsEmpty()) {
      use_stored = setting_read == 1;
    } else if (preferences->ReadPreference(kCurrentEnvironmentKey, &name) == 1 && !name.IsEmpty() &&
               settings->WriteAttr(kCurrentEnvironmentKey, &name) == 1) {
      if (settings->Commit(0) == 1) {
        // The copy serves this session even when it cannot be kept for the next one; a failed
        // save is on the error trace.
        settings->SaveRepository(nullptr);
        use_stored = true;
      }
    }

    if (use_stored) {
      // A stored environment that the dictionary does not know is a failure, not a fallback.
      if (FetchEnvironment(provider, Narrow(name), environment)) result = S_OK;
    } else if (!UnderTestHarness()) {
      VRNListValVRNString identifiers;
      VRNString chosen;
      if (FAILED(ListIdentifiers(provider, identifiers)) || !ChooseFallback(identifiers, chosen)) {
        return E_FAIL;
      }
      if (FetchEnvironment(provider, chosen, environment)) result = S_OK;
    } else {
      // Under the test harness, the private customization environment, when one is named.
      VRNString identifier;
      if (!MakePrivateEnvironmentCurrent(*this, PrivateCustoEnvOfObjectForm(), identifier)) {
        return E_FAIL;
      }
      if (FetchEnvironment(provider, identifier, environment)) result = S_OK;
    }

    // An imposed context replaces whatever was resolved.
    if (FAILED(result)) return result;
    VRNUnicodeString imposed;
    if (FAILED(PLMManageContext::GetImposedContext(imposed))) return result;
    result = E_FAIL;
    VRNOmx::LogError(0, __FILE__, __LINE__, "PRD_GetCurrentEnvironment_ImposedContextOK",
                     "imposed context OK");
    if (imposed.IsEmpty()) {
      VRNOmx::LogError(0, __FILE__, __LINE__, "PRD_GetCurrentEnvironment_MandContextEmpty",
                       "mand context empty");
    }
    if (!KeepEnvironmentUntilImposedOneIsHad()) {
      ReleaseInto(environment);
      if (FetchEnvironment(provider, Narrow(imposed), environment)) result = S_OK;
    } else {
      // The resolved object stays alive until the imposed one is had, then its reference is
      // given back; when the imposed one cannot be had, the caller keeps the resolved object.
      VRNIAdpEnvironment* imposed_environment = nullptr;
      if (FetchEnvironment(provider, Narrow(imposed), imposed_environment)) {
        ReleaseInto(environment);
        environment = imposed_environment;
        result = S_OK;
      } else {
        ReleaseInto(imposed_environment);
      }
    }
    if (FAILED(result)) {
      VRNOmx::LogError(0, __FILE__, __LINE__, "PRD_GetCurrentEnvironment_MandEnvFailed",
                       "mand env failed");
    }
    return result;
  });
}

HRESULT PLMPSISessionHelpers::GetCurrentEnvironment(VRNString& identifier,
                                                    VRNUnicodeString& display_name) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    identifier = VRNString();
    display_name = VRNUnicodeString();
    HRESULT result = E_FAIL;
    VRNString provider;
    VRNSysPreferenceRepository* preferences = nullptr;
    VRNSysSettingRepository* settings = nullptr;
    if (!GetProviderAndRepositories(provider, preferences, settings)) return E_FAIL;

    // The preference, replaced by the setting when there is one. A setting found counts as a
    // successful read even when the preference is missing, so that both forms agree on the
    // environment a setting names.
    VRNUnicodeString name;
    HRESULT kept = preferences->ReadPreference(kCurrentEnvironmentKey, &name);
    if (settings->ReadAttr(kCurrentEnvironmentKey, &name) == 1 && !name.IsEmpty()) kept = 1;
    bool take_fallback = false;
    if (name.IsEmpty()) {
      // An empty setting gives way to the preference, copied into the settings (not saved).
      if (preferences->ReadPreference(kCurrentEnvironmentKey, &name) != 1 ||
          settings->WriteAttr(kCurrentEnvironmentKey, &name) != 1) {
        take_fallback = true;
      } else {
        kept = settings->Commit(0);
      }
    }

    if (take_fallback || kept != 1 || name.IsEmpty()) {
      if (UnderTestHarness()) {
        const std::optional<std::string> private_env = PrivateCustoEnvOfIdentifierForm();
        VRNString private_identifier;
        if (!MakePrivateEnvironmentCurrent(*this, private_env, private_identifier)) return E_FAIL;
        name = VRNUnicodeString(private_env->c_str());
      } else {
        VRNListValVRNString identifiers;
        if (FAILED(ListIdentifiers(provider, identifiers))) return E_FAIL;
        ReplaceDefaultIdentifierFromVariable();
        VRNString chosen;
        name = ChooseFallback(identifiers, chosen) ? VRNUnicodeString(chosen.ConvertToChar())
                                                   : VRNUnicodeString();
      }
    }

    // Verify the name against the provider's environments.
    if (FindListedEnvironment(provider, name, identifier, display_name)) result = S_OK;

    // An imposed context replaces the resolved environment.
    if (FAILED(result)) return result;
    VRNUnicodeString imposed;
    if (FAILED(PLMManageContext::GetImposedContext(imposed))) return S_OK;
    result = E_FAIL;
    if (FindListedEnvironment(provider, imposed, identifier, display_name)) result = S_OK;
    return result;
  });
}

HRESULT PLMPSISessionHelpers::SetCurrentEnvironment(const VRNString& identifier) {
  if (identifier.IsEmpty()) return E_INVALIDARG;
  return xcad::StatusBoundary([&]() -> HRESULT {
    VRNUnicodeString imposed;
    if (SUCCEEDED(PLMManageContext::GetImposedContext(imposed)) &&
        !(imposed == identifier.ConvertToChar())) {
      return E_FAIL;
    }
    VRNListValVRNString providers;
    if (FAILED(VRNAdpConnectionServices::GetConnectedProviders(providers))) return E_FAIL;
    VRNSysPreferenceRepository* preferences = nullptr;
    VRNSysSettingRepository* settings = nullptr;
    if (!GetRepositories(preferences, settings)) return E_FAIL;
    bool offered = false;
    for (int i = 1; i <= providers.Size() && !offered; ++i) {
      VRNListValVRNString identifiers;
      offered = SUCCEEDED(ListIdentifiers(providers[i], identifiers)) &&
                identifiers.Locate(identifier) != 0;
    }
    if (!offered) return E_FAIL;

    const VRNUnicodeString value(identifier.ConvertToChar());
    if (preferences->WritePreference(kCurrentEnvironmentKey, &value) != 1 ||
        settings->WriteAttr(kCurrentEnvironmentKey, &value) != 1 || FAILED(preferences->Commit())) {
      // Nothing of a refused change may be committed later by another writer.
      preferences->Rollback();
      settings->Rollback();
      return E_FAIL;
    }
    settings->Commit(0);
    const HRESULT preferences_saved = preferences->SaveRepository(nullptr);
    const HRESULT settings_saved = settings->SaveRepository(nullptr);
    return SUCCEEDED(preferences_saved) && SUCCEEDED(settings_saved) ? S_OK : E_FAIL;
  });
}
