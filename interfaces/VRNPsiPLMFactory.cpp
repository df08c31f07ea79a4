/*
 * Serves interfaces of a single factory object, created on the first successful request and kept
 * until the library is unloaded. CreateFactoryObject refuses while VRNBack support is enabled;
 * otherwise it takes the object from the holder and lets QueryInterface answer for the requested
 * identifier. Type queries rely on a meta class that is made separately, on first use, under the
 * object modeler's guard.
 */
#include "VRNPsiPLMFactory.h"

#include <atomic>
#include <mutex>
#include <new>

#include "SessKitInterfaceInternal.h"
#include "VRNObjectModeler.h"
#include "VRNPsiPLMFactoryInternal.h"
#include "VRNPsiVRNBackSupport.h"

namespace {

constexpr const char kClassName[] = "VRNPsiPLMFactory";

// The one factory object of the process, released when the library is unloaded.
class FactoryHolder {
 public:
  ~FactoryHolder() {
    if (object_ != nullptr) object_->Release();
  }
  // The factory object, created by the first call; null when it cannot be created.
  VRNPsiPLMFactory* Get() {
    // The lock keeps concurrent first calls from creating two objects. A failed allocation leaves
    // the pointer null, so the next call tries again.
    std::lock_guard<std::mutex> lock(mutex_);
    if (object_ == nullptr) object_ = new (std::nothrow) VRNPsiPLMFactory;
    return object_;
  }
  bool Exists() {
    std::lock_guard<std::mutex> lock(mutex_);
    return object_ != nullptr;
  }

 private:
  std::mutex mutex_;
  VRNPsiPLMFactory* object_ = nullptr;
};

FactoryHolder& Holder() {
  static FactoryHolder holder;
  return holder;
}

}  // namespace

namespace sesskit {

// May construct the holder, but never the factory object.
bool HasFactoryObject() { return Holder().Exists(); }

}  // namespace sesskit

VRNPsiPLMFactory::VRNPsiPLMFactory() = default;

VRNPsiPLMFactory::~VRNPsiPLMFactory() = default;

const IID& VRNPsiPLMFactory::ClassId() {
  static const IID none = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  const VRNMetaClass* meta = MetaObject();
  return meta != nullptr ? meta->GetClassId() : none;
}

const VRNMetaClass* VRNPsiPLMFactory::MetaObject() {
  static std::atomic<const VRNMetaClass*> slot{nullptr};
  const VRNMetaClass* meta = slot.load(std::memory_order_acquire);
  if (meta != nullptr) return meta;
  zeb::internal::om_guard guard;
  // Read again under the guard, because another thread may have filled the slot since the first
  // load.
  meta = slot.load(std::memory_order_relaxed);
  if (meta == nullptr) {
    meta = zeb::internal::fct_RetrieveMetaObject(
        kClassName, TypeOfClass_Implementation, VRNBaseUnknown::MetaObject(), "VRNNull",
        sesskit::kFrameworkName, static_cast<unsigned int>(sizeof(VRNPsiPLMFactory)));
    // The release store pairs with the acquire load above, so a thread that sees the pointer also
    // sees the finished meta class. A null result is not stored, and a later call retries.
    if (meta != nullptr) slot.store(meta, std::memory_order_release);
  }
  return meta;
}

const VRNMetaClass* VRNPsiPLMFactory::GetMetaObject() const { return MetaObject(); }

const char* VRNPsiPLMFactory::IsA() const { return kClassName; }

int VRNPsiPLMFactory::IsAKindOf(const char* name) const {
  const VRNMetaClass* meta = MetaObject();
  return meta != nullptr ? meta->IsAKindOf(name) : 0;
}

VRNBaseUnknown* VRNPsiPLMFactory::CreateItself() { return nullptr; }

HRESULT VRNPsiPLMFactory::CreateFactoryObject(const IID& iid, void** out) {
  // Tested before the holder is touched, so a refused request creates no factory object.
  if (VRNPsiVRNBackSupport::IsVRNBackSupportEnabled()) return E_FAIL;
  VRNPsiPLMFactory* factory = Holder().Get();
  if (factory == nullptr) return E_FAIL;
  return factory->QueryInterface(iid, out);
}
