#include "VRNObject.h"

#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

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

LateTypeKey KeyOf(const char* late_type, const char* implementation) {
  return {late_type ? late_type : "", implementation ? implementation : ""};
}

}  // namespace

VRNObject::VRNObject(const char* late_type, const char* implementation) {
  if (late_type == nullptr || *late_type == '\0') return;
  VRNLateTypeFactory factory = nullptr;
  try {
    LateTypeRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.factories.find(KeyOf(late_type, implementation));
    if (found != registry.factories.end()) factory = found->second;
  } catch (const std::bad_alloc&) {
    return;
  }
  if (factory == nullptr) return;
  // The factory is customer code: whatever it throws means the object cannot be made.
  try {
    impl_ = factory(late_type);
  } catch (...) {
    impl_ = nullptr;
  }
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
  try {
    LateTypeRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.factories[KeyOf(late_type, implementation)] = factory;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT VRNObject::UnregisterLateType(const char* late_type, const char* implementation) {
  if (late_type == nullptr || *late_type == '\0') return E_INVALIDARG;
  LateTypeRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.factories.erase(KeyOf(late_type, implementation)) > 0 ? S_OK : S_FALSE;
}
