// The object modeler's shared state: its lock, the meta classes it made, the interface
// dictionary and the loaded modules.
#include "VRNObjectModeler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "StatusBoundaryInternal.h"
#include "VRNFillDictionary.h"
#include "VRNOMModule.h"

namespace {

// The mutex is recursive because locked functions call each other: the epilog enters the
// dictionary while holding it, and registration functions call back during RegisterAllModules.
// Growth of `metas` moves the owning pointers, not the meta classes, so raw pointers kept in
// `classes` and `dictionary` stay valid.
struct ModelerState {
  std::recursive_mutex mutex;
  // Every meta class the object modeler made; they live until the library is unloaded.
  std::vector<std::unique_ptr<VRNMetaClass>> metas;
  // Implementation classes by name.
  std::map<std::string, const VRNMetaClass*> classes;
  // The interface dictionary, in registration order.
  std::vector<std::pair<IID, const VRNMetaClass*>> dictionary;
  // Loaded modules, in load order.
  std::vector<VRNOMModule*> modules;
};

ModelerState& State() {
  // Built on first use, so a module object constructed during static initialisation finds it
  // ready.
  static ModelerState state;
  return state;
}

// A stable identifier for a class name: two FNV-1a hashes of the name, shaped as a name-based
// GUID (version 5 and variant bits), so that every process derives the same one.
GUID IdentifierFromName(const char* name) {
  auto fnv = [name](std::uint64_t hash) {
    // Reading the name as unsigned bytes keeps the hash the same whether plain char is signed or
    // not.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
      hash ^= *p;
      hash *= 0x100000001b3ULL;
    }
    return hash;
  };
  const std::uint64_t high = fnv(0xcbf29ce484222325ULL);
  const std::uint64_t low = fnv(0x84222325cbf29ce4ULL);
  GUID id{};
  id.Data1 = static_cast<std::uint32_t>(high >> 32);
  id.Data2 = static_cast<std::uint16_t>(high >> 16);
  // Keeps 12 hash bits under the version digit: low bits 0xABCD become 0x5BCD.
  id.Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x5000);
  // Copies `low` from its highest byte down, whatever the machine's byte order: i = 0 shifts by
  // 56, i = 7 by 0.
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  // Replaces the top two bits with binary 10, so 0xFF becomes 0xBF.
  id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

// The caller must hold the state's mutex. Register refuses a second entry for an identifier, so
// the first match is the only one.
const VRNMetaClass* FindLocked(ModelerState& state, const IID& iid) {
  for (const auto& [known, meta] : state.dictionary) {
    if (known == iid) return meta;
  }
  return nullptr;
}

}  // namespace

namespace zeb::internal {

// The lock is held for the guard's whole lifetime. The same thread may still call the functions
// below; other threads wait.
om_guard::om_guard() { State().mutex.lock(); }

om_guard::~om_guard() { State().mutex.unlock(); }

// Makes a new meta class at each call, even for an identifier seen before, and leaves it out of
// the dictionary until fct_InitMetaObjectItfEpilog is called. The object modeler keeps ownership
// of the result.
VRNMetaClass* fct_InitMetaObjectItf(const IID& iid, const VRNMetaClass* base, const char* name,
                                    const char* framework) {
  if (name == nullptr) return nullptr;
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  return xcad::ValueBoundary<VRNMetaClass*>(nullptr, [&] {
    auto meta = std::make_unique<VRNMetaClass>(iid, base, name, framework);
    VRNMetaClass* made = meta.get();
    state.metas.push_back(std::move(meta));
    return made;
  });
}

bool fct_InitMetaObjectItfEpilog(VRNMetaClass* meta, const char* framework, const IID& iid) {
  // The identifier and framework must repeat those given at creation; a mismatch returns false
  // before anything is changed.
  if (meta == nullptr || meta->GetClassId() != iid) return false;
  if (std::strcmp(meta->GetFrameworkName(), framework ? framework : "") != 0) return false;
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  meta->MarkCompleted();
  // S_FALSE also counts as success, so running the epilog again with the same meta class returns
  // true. It returns false if another meta class already holds the identifier.
  return VRNFillDictionary::Register(iid, meta) >= 0;
}

const VRNMetaClass* fct_RetrieveMetaObject(const char* class_name, ENUMTypeOfClass kind,
                                           const VRNMetaClass* base, const char* late_type,
                                           const char* framework, unsigned int object_size) {
  if (class_name == nullptr) return nullptr;
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  return xcad::ValueBoundary<const VRNMetaClass*>(nullptr, [&]() -> const VRNMetaClass* {
    auto found = state.classes.find(class_name);
    // The first call for a class name decides its description. Later calls get that same meta
    // class, and their kind, base, late type, framework and size are ignored.
    if (found != state.classes.end()) return found->second;
    auto meta = std::make_unique<VRNMetaClass>(IdentifierFromName(class_name), base, class_name,
                                               framework, kind, late_type, object_size);
    meta->MarkCompleted();
    VRNMetaClass* made = meta.get();
    // Ownership is stored before the name is entered, so `classes` can't point to a meta class
    // that nobody owns.
    state.metas.push_back(std::move(meta));
    state.classes.emplace(class_name, made);
    return made;
  });
}

}  // namespace zeb::internal

// ---------------------------------------------------------------------------------------------
// Interface dictionary.

HRESULT VRNFillDictionary::Register(const IID& iid, const VRNMetaClass* meta) {
  if (meta == nullptr || meta->GetClassId() != iid) return E_INVALIDARG;
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  if (const VRNMetaClass* known = FindLocked(state, iid)) return known == meta ? S_FALSE : E_FAIL;
  // Only the pointer is stored, so the meta class must live as long as the dictionary can be asked
  // for it.
  return xcad::StatusBoundary([&] { state.dictionary.emplace_back(iid, meta); });
}

const VRNMetaClass* VRNFillDictionary::Find(const IID& iid) {
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  if (const VRNMetaClass* known = FindLocked(state, iid)) return known;
  // Zero means that no module had registrations left to run, so a second search would find nothing
  // new.
  if (VRNOMModule::RegisterAllModules() == 0) return nullptr;
  return FindLocked(state, iid);
}

int VRNFillDictionary::Count() {
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  return static_cast<int>(state.dictionary.size());
}

// ---------------------------------------------------------------------------------------------
// Modules.

VRNOMModule::VRNOMModule(const VRNOMModuleDescription& description) : description_(description) {
  if (description_.name == nullptr) description_.name = "";
  // A null start or reversed bounds become an empty table, over which the loops below run zero
  // times.
  if (description_.begin == nullptr || description_.end < description_.begin) {
    description_.begin = description_.end = nullptr;
  }
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  // A module left unknown only means its interfaces are not found through the dictionary.
  xcad::ActionBoundary([&] { state.modules.push_back(this); });
}

VRNOMModule::~VRNOMModule() {
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  // Without this, RegisterAllModules and Find would follow a pointer to a destroyed module.
  state.modules.erase(std::remove(state.modules.begin(), state.modules.end(), this),
                      state.modules.end());
}

const char* VRNOMModule::GetName() const { return description_.name; }

int VRNOMModule::GetRegistrationCount() const {
  int count = 0;
  for (const VRNOMRegistrationFunction* f = description_.begin; f != description_.end; ++f) {
    if (*f != nullptr) ++count;
  }
  return count;
}

int VRNOMModule::RegisterInterfaces() {
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  // A nested call from one of this module's own registration functions also ends here, with the
  // count reached so far.
  if (registered_) return answered_;
  registered_ = true;  // set first: a registration function may look interfaces up again
  for (const VRNOMRegistrationFunction* f = description_.begin; f != description_.end; ++f) {
    // Each non-null function is run, but only those returning this module are counted: with three
    // functions, one of which returns another module, the result is 2.
    if (*f != nullptr && (*f)() == this) ++answered_;
  }
  return answered_;
}

VRNOMModule* VRNOMModule::Find(const char* name) {
  if (name == nullptr) return nullptr;
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  for (VRNOMModule* module : state.modules) {
    // When names repeat, the module loaded first wins.
    if (std::strcmp(module->GetName(), name) == 0) return module;
  }
  return nullptr;
}

int VRNOMModule::RegisterAllModules() {
  ModelerState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  int fresh = 0;
  // Index loop: a registration may load another module.
  for (std::size_t i = 0; i < state.modules.size(); ++i) {
    VRNOMModule* module = state.modules[i];
    // Skips modules finished earlier and those whose registration is still running further up the
    // call stack, so a lookup made during registration doesn't recurse without end.
    if (module->registered_) continue;
    module->RegisterInterfaces();
    // Counts modules asked, not interfaces entered: a module with an empty table still adds 1.
    ++fresh;
  }
  return fresh;
}
