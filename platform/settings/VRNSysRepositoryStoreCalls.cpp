/*
 * Adapts the store's operations to null-tolerant calls that answer with a number or a status,
 * running those that may throw inside a boundary.
 */
#include <string>
#include <string_view>

#include "StatusBoundaryInternal.h"
#include "VRNSysRepositoryStoreCallsInternal.h"

namespace xcad::platform {

int ReadStoredText(const RepositoryStore& store, const char* key, VRNUnicodeString* value) {
  if (key == nullptr || value == nullptr) return 0;
  return xcad::ValueBoundary(0, [&] {
    RepositoryValue stored;
    if (!store.Read(key, stored)) return 0;
    const auto* text = std::get_if<std::string>(&stored);
    if (text == nullptr) return 0;
    *value = VRNUnicodeString(std::string_view(*text));
    return 1;
  });
}

int WriteStoredText(RepositoryStore& store, const char* key, const VRNUnicodeString* value) {
  // A null `key` is caught inside WriteStoredValue, so only `value` needs a test before it is
  // dereferenced.
  return value != nullptr ? WriteStoredValue(store, key, &value->Utf8()) : 0;
}

HRESULT CommitStaged(RepositoryStore& store) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    store.Commit();
    // Success is 1, not S_OK, so callers should test with SUCCEEDED or FAILED.
    return 1;
  });
}

HRESULT RollbackStaged(RepositoryStore& store) {
  store.Rollback();
  return S_OK;
}

HRESULT SaveCommitted(RepositoryStore& store, const char* name) {
  // A null name skips the check; another store's name is refused before any disk work.
  if (name != nullptr && store.Name() != name) return E_INVALIDARG;
  return xcad::StatusBoundary([&] { return store.Save(); });
}

}  // namespace xcad::platform
