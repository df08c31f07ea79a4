// The caller-facing side of a repository store, shared by the setting and the preference
// repositories: the one object per name of each kind, and the answers their operations give
// (1 or 0 for reads and writes, statuses for commit, rollback and save).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "StatusBoundaryInternal.h"
#include "VRNStatus.h"
#include "VRNSysRepositoryInternal.h"
#include "VRNUnicodeString.h"

namespace xcad::platform {

/// Reads the value of type T under `key` into `*value`: 1 on success; 0 when an argument is
/// null, the key holds no value of that type, or memory runs out, `*value` untouched then.
template <typename T>
int ReadStoredValue(const RepositoryStore& store, const char* key, T* value) {
  if (key == nullptr || value == nullptr) return 0;
  return xcad::ValueBoundary(0, [&] {
    RepositoryValue stored;
    if (!store.Read(key, stored)) return 0;
    const auto* typed = std::get_if<T>(&stored);
    if (typed == nullptr) return 0;
    *value = *typed;
    return 1;
  });
}

/// Stages `*value` under `key`: 1 on success; 0 when an argument is null or memory runs out.
template <typename T>
int WriteStoredValue(RepositoryStore& store, const char* key, const T* value) {
  if (key == nullptr || value == nullptr) return 0;
  return xcad::ValueBoundary(0, [&] { return store.Write(key, *value) ? 1 : 0; });
}

/// Reads the text under `key` into `*value`: 1 on success, 0 otherwise (`*value` untouched).
int ReadStoredText(const RepositoryStore& store, const char* key, VRNUnicodeString* value);
/// Stages the text `*value` under `key`: 1 on success, 0 otherwise.
int WriteStoredText(RepositoryStore& store, const char* key, const VRNUnicodeString* value);
/// Makes the staged values committed: 1 on success, E_OUTOFMEMORY or E_FAIL otherwise.
HRESULT CommitStaged(RepositoryStore& store);
/// Drops the staged values: S_OK.
HRESULT RollbackStaged(RepositoryStore& store);
/// Saves the committed values: the store's answer, E_INVALIDARG when `name` is neither null nor
/// the store's own name, E_OUTOFMEMORY or E_FAIL when the save throws.
HRESULT SaveCommitted(RepositoryStore& store, const char* name);

/// The process's repositories of one kind by name. `Access` makes a `Repository` over a store
/// (`Make`) and deletes it (`Destroy`), the repositories' own constructor and destructor being
/// private. Repositories forgotten by the test reset are kept aside, so that pointers handed
/// out earlier stay valid until the process ends.
template <typename Repository, typename Access>
class RepositoryRegistry {
 public:
  explicit RepositoryRegistry(RepositoryKind kind) : kind_(kind) {}

  /// The repository `name`, opened on first use; null when the name is null or refused, its
  /// file cannot be read, or memory runs out.
  Repository* Get(const char* name) {
    if (name == nullptr) return nullptr;
    return xcad::ValueBoundary<Repository*>(nullptr, [&]() -> Repository* {
      std::lock_guard<std::mutex> lock(mutex_);
      auto found = live_.find(name);
      if (found != live_.end()) return found->second.get();
      std::unique_ptr<RepositoryStore> store = RepositoryStore::Open(kind_, name);
      if (!store) return nullptr;
      Owned repository(Access::Make(std::move(store)));
      Repository* result = repository.get();
      live_.emplace(name, std::move(repository));
      return result;
    });
  }

  /// Forgets every repository, so that the next lookup reads its file again (tests only).
  void ResetForTesting() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [name, repository] : live_) retired_.push_back(std::move(repository));
    live_.clear();
  }

 private:
  struct Deleter {
    void operator()(Repository* repository) const { Access::Destroy(repository); }
  };
  using Owned = std::unique_ptr<Repository, Deleter>;

  const RepositoryKind kind_;
  std::mutex mutex_;
  std::map<std::string, Owned> live_;
  std::vector<Owned> retired_;
};

}  // namespace xcad::platform
