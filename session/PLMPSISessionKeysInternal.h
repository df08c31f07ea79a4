// Names of the repositories and keys in which the session helpers keep their state.
#pragma once

namespace xcad::session {

/// Preference repository of the session helpers (current environment, help parameters).
inline constexpr const char* kPreferenceRepositoryName = "PLMSessionHelpers";
/// Setting repository of the current environment.
inline constexpr const char* kSettingRepositoryName = "PLMSessionEnvironmentHelpers";
/// Key of the current environment's identifier in both repositories.
inline constexpr const char* kCurrentEnvironmentKey = "CurrentEnvironment";

}  // namespace xcad::session
