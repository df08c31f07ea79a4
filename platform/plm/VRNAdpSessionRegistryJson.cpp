// Loading the PLM session registry from JSON text or a JSON file.
#include <string>

#include "BackendFilesInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNAdpSessionRegistry.h"
#include "VRNAdpSessionRegistryInternal.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxKeyString.h"
#include "VRNOmxUTF8String.h"

using xcad::platform::RegistryContent;
using xcad::platform::RegistryEnvironment;
using xcad::platform::RegistryProvider;

namespace {

// Reads the optional string member `key`: true when absent (value untouched) or a string.
bool OptionalString(const VRNOmxJsonObject& object, const char* key, std::string& value) {
  if (!object.Has(key)) return true;
  VRNUnicodeString text;
  if (FAILED(object.GetString(key, text))) return false;
  value = text.Utf8();
  return true;
}

// Unlike OptionalString, this has no way out for an absent key; value is assigned only once
// GetString has succeeded.
bool RequiredString(const VRNOmxJsonObject& object, const char* key, std::string& value) {
  VRNUnicodeString text;
  if (FAILED(object.GetString(key, text))) return false;
  value = text.Utf8();
  return true;
}

// Reads the optional array member `key` into `array`: true when absent (left empty) or an array.
bool OptionalArray(const VRNOmxJsonObject& object, const char* key, VRNOmxJsonArray& array) {
  return !object.Has(key) || SUCCEEDED(object.GetJsonArray(key, array));
}

bool ReadEnvironment(const VRNOmxJsonObject& node, RegistryEnvironment& environment) {
  if (!RequiredString(node, "id", environment.identifier)) return false;
  // Set first because OptionalString leaves the value alone when the key is absent: an environment
  // with only the id KDR is also displayed as KDR.
  environment.display_name = environment.identifier;
  return OptionalString(node, "displayName", environment.display_name);
}

bool ReadProvider(const VRNOmxJsonObject& node, RegistryProvider& provider) {
  if (!RequiredString(node, "name", provider.name)) return false;
  // An absent key keeps the default true from RegistryProvider; a present one that GetBoolean
  // refuses fails the whole provider.
  if (node.Has("connected") && FAILED(node.GetBoolean("connected", provider.connected))) {
    return false;
  }
  VRNOmxJsonArray environments;
  if (!OptionalArray(node, "environments", environments)) return false;
  // Positions in these JSON arrays start at 1, so the loop runs up to and including Length. One
  // bad element rejects the provider.
  for (int i = 1; i <= environments.Length(); ++i) {
    VRNOmxJsonObject item;
    RegistryEnvironment environment;
    if (FAILED(environments.GetJsonObject(i, item)) || !ReadEnvironment(item, environment)) {
      return false;
    }
    provider.environments.push_back(std::move(environment));
  }
  return true;
}

}  // namespace

HRESULT VRNAdpSessionRegistry::LoadFromJson(const VRNUnicodeString& text) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    VRNOmxJsonObject root;
    if (FAILED(root.LoadFromString(VRNOmxUTF8String(text))) || !root.IsValidJsonObject()) {
      return E_FAIL;
    }
    // Everything is gathered as plain data first, and the registry is touched only by the final
    // call, so each earlier return leaves it as it was.
    RegistryContent content;
    VRNOmxJsonArray providers;
    if (!OptionalArray(root, "providers", providers)) return E_FAIL;
    for (int i = 1; i <= providers.Length(); ++i) {
      VRNOmxJsonObject item;
      RegistryProvider provider;
      if (FAILED(providers.GetJsonObject(i, item)) || !ReadProvider(item, provider)) {
        return E_FAIL;
      }
      content.providers.push_back(std::move(provider));
    }
    // When the key is absent the optional stays unset and loading lifts any current context; an
    // empty string imposes the empty text.
    if (root.Has("imposedContext")) {
      std::string imposed;
      if (!RequiredString(root, "imposedContext", imposed)) return E_FAIL;
      content.imposed_context = std::move(imposed);
    }
    // Empty and repeated names or identifiers are detected in this call; its E_INVALIDARG becomes
    // E_FAIL, as for other unsuitable text.
    return SUCCEEDED(xcad::platform::ReplaceRegistryContent(content)) ? S_OK : E_FAIL;
  });
}

HRESULT VRNAdpSessionRegistry::LoadFromFile(const char* path) {
  if (path == nullptr) return E_INVALIDARG;
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::string content;
    std::string error;
    if (xcad::backend::ReadWholeFile(path, content, error) != xcad::backend::FileReadStatus::kOk) {
      // The reader's message in error is not passed on; the caller sees only the status.
      return E_FAIL;
    }
    return LoadFromJson(VRNUnicodeString(std::move(content)));
  });
}
