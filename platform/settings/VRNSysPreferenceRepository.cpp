/*
 * Gives preference repositories their typed read and write calls, while the values themselves sit
 * in a RepositoryStore that each object owns. GetPreferenceRepository asks one process-wide
 * registry for the object of a name. Reads, writes, Commit, Rollback and SaveRepository then hand
 * the object's store to shared helper functions and return their result.
 */
#include "VRNSysPreferenceRepository.h"

#include <memory>
#include <string>
#include <utility>

#include "VRNSysRepositoryInternal.h"
#include "VRNSysRepositoryStoreCallsInternal.h"

using xcad::platform::ReadStoredValue;
using xcad::platform::RepositoryKind;
using xcad::platform::RepositoryRegistry;
using xcad::platform::RepositoryStore;
using xcad::platform::WriteStoredValue;

// A friend of the class, through which the registry template reaches the private constructor and
// destructor.
struct VRNSysPreferenceRepositoryAccess {
  static VRNSysPreferenceRepository* Make(std::unique_ptr<RepositoryStore> store) {
    return new VRNSysPreferenceRepository(std::move(store));
  }
  static void Destroy(VRNSysPreferenceRepository* repository) { delete repository; }
};

namespace {

using Registry = RepositoryRegistry<VRNSysPreferenceRepository, VRNSysPreferenceRepositoryAccess>;

// The process's preference repositories by name.
Registry& TheRegistry() {
  static Registry registry(RepositoryKind::kPreferences);
  return registry;
}

}  // namespace

// Takes over the store, which must not be null: the members below dereference it unchecked.
VRNSysPreferenceRepository::VRNSysPreferenceRepository(std::unique_ptr<RepositoryStore> store)
    : store_(std::move(store)) {}

// Defined here because the header only forward-declares RepositoryStore, and unique_ptr needs the
// complete type to delete it.
VRNSysPreferenceRepository::~VRNSysPreferenceRepository() = default;

VRNSysPreferenceRepository* VRNSysPreferenceRepository::GetPreferenceRepository(const char* name) {
  return TheRegistry().Get(name);
}

int VRNSysPreferenceRepository::ReadPreference(const char* key, VRNUnicodeString* value) {
  return xcad::platform::ReadStoredText(*store_, key, value);
}

int VRNSysPreferenceRepository::ReadPreference(const char* key, double* value, int count) {
  // With a count other than 1 the store is not consulted and value stays untouched.
  return count == 1 ? ReadStoredValue(*store_, key, value) : 0;
}

int VRNSysPreferenceRepository::ReadPreference(const char* key, int* value, int count) {
  return count == 1 ? ReadStoredValue(*store_, key, value) : 0;
}

int VRNSysPreferenceRepository::WritePreference(const char* key, const VRNUnicodeString* value) {
  return xcad::platform::WriteStoredText(*store_, key, value);
}

int VRNSysPreferenceRepository::WritePreference(const char* key, const double* value, int count) {
  return count == 1 ? WriteStoredValue(*store_, key, value) : 0;
}

int VRNSysPreferenceRepository::WritePreference(const char* key, const int* value, int count) {
  return count == 1 ? WriteStoredValue(*store_, key, value) : 0;
}

HRESULT VRNSysPreferenceRepository::Commit() { return xcad::platform::CommitStaged(*store_); }

HRESULT VRNSysPreferenceRepository::Rollback() { return xcad::platform::RollbackStaged(*store_); }

HRESULT VRNSysPreferenceRepository::SaveRepository(const char* name) {
  return xcad::platform::SaveCommitted(*store_, name);
}

namespace xcad::platform {

void ResetPreferenceRepositoriesForTesting() { TheRegistry().ResetForTesting(); }

}  // namespace xcad::platform
