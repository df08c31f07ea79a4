// The content of the PLM session registry as plain data, for loaders that replace it whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "VRNStatus.h"

namespace xcad::platform {

/// One environment of a provider.
struct RegistryEnvironment {
  std::string identifier;
  std::string display_name;  // UTF-8
};

/// One provider with its environments.
struct RegistryProvider {
  std::string name;
  bool connected = true;
  std::vector<RegistryEnvironment> environments;
};

/// The whole registry.
struct RegistryContent {
  std::vector<RegistryProvider> providers;
  std::optional<std::string> imposed_context;  // UTF-8
};

/// Replaces the registry by `content` in one step: S_OK, or E_INVALIDARG (registry unchanged)
/// when a provider name or an environment identifier is empty or given twice.
HRESULT ReplaceRegistryContent(const RegistryContent& content);

}  // namespace xcad::platform
