/*
 * Hands out one shared preference repository per name for the whole process and reads and writes
 * typed values through it. A lookup takes the registry's lock and opens a store only for a name
 * not yet registered; reads and writes then go straight to that repository's own store without
 * this lock. The registry keeps ownership, so callers hold borrowed pointers. Typed access answers
 * 1 or 0, while commit, rollback and save return an HRESULT.
 */
#include "VRNSysPreferenceRepository.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "VRNSysRepositoryInternal.h"

using xcad::platform::RepositoryKind;
using xcad::platform::RepositoryStore;
using xcad::platform::RepositoryValue;

struct VRNSysPreferenceRepositoryAccess {
  static VRNSysPreferenceRepository* Make(std::unique_ptr<RepositoryStore> store) {
    return new VRNSysPreferenceRepository(std::move(store));
  }
  static void Destroy(VRNSysPreferenceRepository* repository) { delete repository; }
  struct Deleter {
    void operator()(VRNSysPreferenceRepository* repository) const { Destroy(repository); }
  };
};

namespace {

using Owned =
    std::unique_ptr<VRNSysPreferenceRepository, VRNSysPreferenceRepositoryAccess::Deleter>;

// The process's preference repositories by name. Repositories forgotten by the test reset are
// kept in `retired`, so that pointers handed out earlier stay valid.
struct Registry {
  std::mutex mutex;
  std::map<std::string, Owned> live;
  std::vector<Owned> retired;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

VRNSysPreferenceRepository::VRNSysPreferenceRepository(std::unique_ptr<RepositoryStore> store)
    : store_(std::move(store)) {}

VRNSysPreferenceRepository::~VRNSysPreferenceRepository() = default;

VRNSysPreferenceRepository* VRNSysPreferenceRepository::GetPreferenceRepository(const char* name) {
  if (name == nullptr) return nullptr;
  try {
    Registry& registry = TheRegistry();
    // Held across the find, the open and the emplace, so that two threads asking for the same new
    // name can't both open a store for it.
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.live.find(name);
    if (found != registry.live.end()) return found->second.get();
    std::unique_ptr<RepositoryStore> store =
        RepositoryStore::Open(RepositoryKind::kPreferences, name);
    // A failed open registers nothing, so a later call with the same name tries again.
    if (!store) return nullptr;
    Owned repository(VRNSysPreferenceRepositoryAccess::Make(std::move(store)));
    VRNSysPreferenceRepository* result = repository.get();
    registry.live.emplace(name, std::move(repository));
    return result;
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Reads the value of type T under `key` into `*value`: 1 on success, 0 otherwise.
template <typename T>
int ReadTyped(const RepositoryStore& store, const char* key, T* value) {
  if (key == nullptr || value == nullptr) return 0;
  try {
    RepositoryValue stored;
    if (!store.Read(key, stored)) return 0;
    // The stored type must be exactly T: a key holding an int gives 0 to a read of a double, with
    // no conversion, and `*value` keeps its old content.
    const auto* typed = std::get_if<T>(&stored);
    if (typed == nullptr) return 0;
    *value = *typed;
    return 1;
  } catch (...) {
    return 0;
  }
}

template <typename T>
int WriteTyped(RepositoryStore& store, const char* key, const T* value) {
  if (key == nullptr || value == nullptr) return 0;
  try {
    return store.Write(key, *value) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

int VRNSysPreferenceRepository::ReadPreference(const char* key, VRNUnicodeString* value) {
  // Checked here because ReadTyped gets the address of the local `text` and can't notice a null
  // `value`; a null key is left to it.
  if (value == nullptr) return 0;
  std::string text;
  if (ReadTyped(*store_, key, &text) != 1) return 0;
  try {
    *value = VRNUnicodeString(std::move(text));
    return 1;
  } catch (...) {
    return 0;
  }
}

int VRNSysPreferenceRepository::ReadPreference(const char* key, double* value, int count) {
  // Only single values are accepted: a count of 0 or 2 gives 0 before either pointer is looked at.
  return count == 1 ? ReadTyped(*store_, key, value) : 0;
}

int VRNSysPreferenceRepository::ReadPreference(const char* key, int* value, int count) {
  return count == 1 ? ReadTyped(*store_, key, value) : 0;
}

int VRNSysPreferenceRepository::WritePreference(const char* key, const VRNUnicodeString* value) {
  return value != nullptr ? WriteTyped(*store_, key, &value->Utf8()) : 0;
}

int VRNSysPreferenceRepository::WritePreference(const char* key, const double* value, int count) {
  return count == 1 ? WriteTyped(*store_, key, value) : 0;
}

int VRNSysPreferenceRepository::WritePreference(const char* key, const int* value, int count) {
  return count == 1 ? WriteTyped(*store_, key, value) : 0;
}

HRESULT VRNSysPreferenceRepository::Commit() {
  try {
    store_->Commit();
    // A positive HRESULT passes SUCCEEDED but differs from S_OK, so callers must not compare the
    // result with S_OK.
    return 1;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT VRNSysPreferenceRepository::Rollback() {
  store_->Rollback();
  return S_OK;
}

HRESULT VRNSysPreferenceRepository::SaveRepository(const char* name) {
  if (name != nullptr && store_->Name() != name) return E_INVALIDARG;
  try {
    return store_->Save();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

namespace xcad::platform {

void ResetPreferenceRepositoriesForTesting() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // The moves leave null pointers in `live`, so the clear must follow under the same lock;
  // otherwise a lookup would find the name and return null.
  for (auto& [name, repository] : registry.live) registry.retired.push_back(std::move(repository));
  registry.live.clear();
}

}  // namespace xcad::platform
