/*
 * Keeps one setting repository per name for the whole process and reads and writes string
 * attributes in it. The first request for a name opens its store and registers the repository;
 * later requests get the same pointer, which the registry goes on owning. Its registry is separate
 * from the one for preferences, so one name can stand for a repository of each kind.
 */
#include "VRNSysSettingRepository.h"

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

struct VRNSysSettingRepositoryAccess {
  static VRNSysSettingRepository* Make(std::unique_ptr<RepositoryStore> store) {
    return new VRNSysSettingRepository(std::move(store));
  }
  static void Destroy(VRNSysSettingRepository* repository) { delete repository; }
  struct Deleter {
    void operator()(VRNSysSettingRepository* repository) const { Destroy(repository); }
  };
};

namespace {

using Owned = std::unique_ptr<VRNSysSettingRepository, VRNSysSettingRepositoryAccess::Deleter>;

// The process's setting repositories by name. Repositories forgotten by the test reset are
// kept in `retired`, so that pointers handed out earlier stay valid.
struct Registry {
  std::mutex mutex;
  std::map<std::string, Owned> live;
  std::vector<Owned> retired;
};

Registry& TheRegistry() {
  // Built on the first call; the language lets only one thread initialize it, so the mutex inside
  // exists before anyone locks it.
  static Registry registry;
  return registry;
}

}  // namespace

VRNSysSettingRepository::VRNSysSettingRepository(std::unique_ptr<RepositoryStore> store)
    : store_(std::move(store)) {}

VRNSysSettingRepository::~VRNSysSettingRepository() = default;

VRNSysSettingRepository* VRNSysSettingRepository::GetRepository(const char* name, int) {
  if (name == nullptr) return nullptr;
  try {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.live.find(name);
    if (found != registry.live.end()) return found->second.get();
    std::unique_ptr<RepositoryStore> store = RepositoryStore::Open(RepositoryKind::kSettings, name);
    if (!store) return nullptr;
    Owned repository(VRNSysSettingRepositoryAccess::Make(std::move(store)));
    // Taken before the move below, which leaves `repository` empty.
    VRNSysSettingRepository* result = repository.get();
    registry.live.emplace(name, std::move(repository));
    return result;
  } catch (...) {
    return nullptr;
  }
}

int VRNSysSettingRepository::ReadAttr(const char* key, VRNUnicodeString* value) {
  if (key == nullptr || value == nullptr) return 0;
  try {
    RepositoryValue stored;
    if (!store_->Read(key, stored)) return 0;
    // A key whose value isn't a string answers 0 like an absent one, and `*value` stays untouched.
    const auto* text = std::get_if<std::string>(&stored);
    if (text == nullptr) return 0;
    *value = VRNUnicodeString(std::string_view(*text));
    return 1;
  } catch (...) {
    return 0;
  }
}

int VRNSysSettingRepository::WriteAttr(const char* key, const VRNUnicodeString* value) {
  if (key == nullptr || value == nullptr) return 0;
  try {
    // A write refused by the store and one that throws both give 0, so the caller can't tell them
    // apart.
    return store_->Write(key, value->Utf8()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

HRESULT VRNSysSettingRepository::Commit(int) {
  try {
    store_->Commit();
    return 1;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT VRNSysSettingRepository::Rollback() {
  store_->Rollback();
  return S_OK;
}

HRESULT VRNSysSettingRepository::SaveRepository(const char* name) {
  // A null name skips the check; any other must equal the store's own name, or nothing is saved.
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

void ResetSettingRepositoriesForTesting() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Retired repositories keep their stores, so the next request for a name opens a new store while
  // old pointers go on using theirs.
  for (auto& [name, repository] : registry.live) registry.retired.push_back(std::move(repository));
  registry.live.clear();
}

}  // namespace xcad::platform
