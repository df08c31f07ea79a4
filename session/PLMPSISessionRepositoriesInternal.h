// The repositories in which the session helpers keep their state, found by name.
#pragma once

#include "PLMPSISessionKeysInternal.h"
#include "VRNSysPreferenceRepository.h"
#include "VRNSysSettingRepository.h"

namespace xcad::session {

/// The preference repository of the session helpers, or null when the platform has none.
inline VRNSysPreferenceRepository* GetPreferenceRepository() {
  return VRNSysPreferenceRepository::GetPreferenceRepository(kPreferenceRepositoryName);
}

/// The two repositories that remember the current environment, the preferences asked for
/// first; false when either is missing.
inline bool GetRepositories(VRNSysPreferenceRepository*& preferences,
                            VRNSysSettingRepository*& settings) {
  preferences = GetPreferenceRepository();
  settings = VRNSysSettingRepository::GetRepository(kSettingRepositoryName, 0);
  return preferences != nullptr && settings != nullptr;
}

}  // namespace xcad::session
