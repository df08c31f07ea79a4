/*
 * Wraps an implementation object chosen by late type name and forwards interface requests to it.
 * Factories sit in one process-wide table, guarded by a mutex and keyed by late type and
 * implementation name; a factory must be registered before the constructor looks for it. The
 * wrapper has its own reference count and holds one reference on the implementation until it is
 * destroyed.
 */
#include "VRNObject.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "StatusBoundaryInternal.h"

namespace {

using LateTypeKey = std::pair<std::string, std::string>;

struct LateTypeRegistry {
  std::mutex mutex;
  std::map<LateTypeKey, VRNLateTypeFactory> factories;
};

LateTypeRegistry& Registry() {
  static LateTypeRegistry registry;
  return registry;
}

// Null and empty implementation names give the same key, the default one: ("Part", null) and
// ("Part", "") are one entry.
LateTypeKey KeyOf(const char* late_type, const char* implementation) {
  return {late_type ? late_type : "", implementation ? implementation : ""};
}

}  // namespace

VRNObject::VRNObject(const char* late_type, const char* implementation) {
  if (late_type == nullptr || *late_type == '\0') return;
  const VRNLateTypeFactory factory =
      xcad::ValueBoundary<VRNLateTypeFactory>(nullptr, [&]() -> VRNLateTypeFactory {
        // The lock covers only the lookup and is released before the factory runs. The mutex is
        // not recursive, so a factory that creates another VRNObject or registers a late type
        // would deadlock if it were still held.
        LateTypeRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.factories.find(KeyOf(late_type, implementation));
        return found != registry.factories.end() ? found->second : nullptr;
      });
  if (factory == nullptr) return;
  // The factory is customer code: whatever it throws means the object cannot be made.
  impl_ = xcad::ValueBoundary<VRNBaseUnknown*>(nullptr, [&] { return factory(late_type); });
}

VRNObject::~VRNObject() {
  if (impl_ != nullptr) impl_->Release();
}

HRESULT VRNObject::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (impl_ == nullptr) return E_NOINTERFACE;
  return impl_->QueryInterface(iid, out);
}

HRESULT VRNObject::QueryInterface(const char* name, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (impl_ == nullptr) return E_NOINTERFACE;
  return impl_->QueryInterface(name, out);
}

int VRNObject::IsNull() const { return impl_ == nullptr ? 1 : 0; }

VRNBaseUnknown* VRNObject::GetImpl(int level) {
  return impl_ != nullptr ? impl_->GetImpl(level) : this;
}

HRESULT VRNObject::RegisterLateType(const char* late_type, VRNLateTypeFactory factory,
                                    const char* implementation) {
  if (late_type == nullptr || *late_type == '\0' || factory == nullptr) return E_INVALIDARG;
  return xcad::StatusBoundary([&] {
    LateTypeRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Objects already made keep their implementation; only later constructions use the new
    // factory.
    registry.factories[KeyOf(late_type, implementation)] = factory;
  });
}

HRESULT VRNObject::UnregisterLateType(const char* late_type, const char* implementation) {
  if (late_type == nullptr || *late_type == '\0') return E_INVALIDARG;
  LateTypeRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.factories.erase(KeyOf(late_type, implementation)) > 0 ? S_OK : S_FALSE;
}
