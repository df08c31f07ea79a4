/*
 * Offers setting repositories as objects looked up by name, each passing its calls to the
 * RepositoryStore it owns. GetRepository goes through one registry per process, so callers asking
 * for the same name share an object and its staged values: one caller's Commit or Rollback affects
 * the others' writes too.
 */
#include "VRNSysSettingRepository.h"

#include <memory>
#include <utility>

#include "VRNSysRepositoryInternal.h"
#include "VRNSysRepositoryStoreCallsInternal.h"

using xcad::platform::RepositoryKind;
using xcad::platform::RepositoryRegistry;
using xcad::platform::RepositoryStore;

// The registry creates and deletes repositories through this type, because their constructor and
// destructor are private.
struct VRNSysSettingRepositoryAccess {
  static VRNSysSettingRepository* Make(std::unique_ptr<RepositoryStore> store) {
    return new VRNSysSettingRepository(std::move(store));
  }
  static void Destroy(VRNSysSettingRepository* repository) { delete repository; }
};

namespace {

using Registry = RepositoryRegistry<VRNSysSettingRepository, VRNSysSettingRepositoryAccess>;

// The process's setting repositories by name.
Registry& TheRegistry() {
  // Built on first use, which C++ makes safe between threads.
  static Registry registry(RepositoryKind::kSettings);
  return registry;
}

}  // namespace

VRNSysSettingRepository::VRNSysSettingRepository(std::unique_ptr<RepositoryStore> store)
    : store_(std::move(store)) {}

VRNSysSettingRepository::~VRNSysSettingRepository() = default;

// The registry keeps ownership, so callers must not delete the result. The integer argument is
// ignored.
VRNSysSettingRepository* VRNSysSettingRepository::GetRepository(const char* name, int) {
  return TheRegistry().Get(name);
}

int VRNSysSettingRepository::ReadAttr(const char* key, VRNUnicodeString* value) {
  return xcad::platform::ReadStoredText(*store_, key, value);
}

int VRNSysSettingRepository::WriteAttr(const char* key, const VRNUnicodeString* value) {
  return xcad::platform::WriteStoredText(*store_, key, value);
}

HRESULT VRNSysSettingRepository::Commit(int) { return xcad::platform::CommitStaged(*store_); }

HRESULT VRNSysSettingRepository::Rollback() { return xcad::platform::RollbackStaged(*store_); }

HRESULT VRNSysSettingRepository::SaveRepository(const char* name) {
  return xcad::platform::SaveCommitted(*store_, name);
}

namespace xcad::platform {

void ResetSettingRepositoriesForTesting() { TheRegistry().ResetForTesting(); }

}  // namespace xcad::platform
