/*
 * Gives platform objects their shared behaviour: an atomic reference count, interface lookup by
 * identifier or by name, and class questions answered from meta classes. Both lookups and the
 * class questions start from the virtual GetMetaObject, so a derived class that overrides it
 * changes their answers without overriding them. A successful lookup hands out the object itself
 * with one more reference, which the caller must release.
 */
#include "VRNBaseUnknown.h"

#include <cstring>

#include "VRNMetaClass.h"

const IID IID_VRNBaseUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT VRNBaseUnknown::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const VRNMetaClass* meta = GetMetaObject();
  if (iid == IID_VRNBaseUnknown || (meta != nullptr && meta->IsAKindOf(iid))) {
    // The added reference belongs to the caller; VRNInterface_var adopts it without adding
    // another.
    AddRef();
    *out = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

std::uint32_t VRNBaseUnknown::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t VRNBaseUnknown::Release() {
  // fetch_sub returns the count before the subtraction, so a count of 1 gives left = 0.
  // Acquire-release ordering makes other threads' earlier writes to the object visible before it
  // is deleted.
  const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT VRNBaseUnknown::GetTypeInfoCount(unsigned int* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT VRNBaseUnknown::GetTypeInfo(unsigned int, unsigned int, void** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT VRNBaseUnknown::GetIDsOfNames(const IID&, char**, unsigned int, unsigned int,
                                      std::int32_t*) {
  return E_NOTIMPL;
}

HRESULT VRNBaseUnknown::Invoke(std::int32_t, const IID&, unsigned int, unsigned short, void*, void*,
                               void*, unsigned int*) {
  return E_NOTIMPL;
}

HRESULT VRNBaseUnknown::QueryInterface(const char* name, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (name == nullptr) return E_NOINTERFACE;
  if (IsAKindOf(name) == 1) {
    AddRef();
    *out = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

VRNBaseUnknown::~VRNBaseUnknown() = default;

const VRNMetaClass* VRNBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* VRNBaseUnknown::IsA() const {
  const VRNMetaClass* meta = GetMetaObject();
  return meta != nullptr ? meta->GetName() : ClassName();
}

int VRNBaseUnknown::IsAKindOf(const char* name) const {
  const VRNMetaClass* meta = GetMetaObject();
  return meta != nullptr ? meta->IsAKindOf(name) : 0;
}

VRNBaseUnknown* VRNBaseUnknown::GetImpl(int) { return this; }

int VRNBaseUnknown::IsNull() const { return 0; }

int VRNBaseUnknown::IsEqual(VRNBaseUnknown* other) const {
  // GetImpl looks through a wrapper: a VRNObject whose implementation is this object compares
  // equal to it.
  return other != nullptr && other->GetImpl() == this ? 1 : 0;
}

HRESULT VRNBaseUnknown::ChangeComponentState(int, int, int) { return S_OK; }

const VRNMetaClass* VRNBaseUnknown::MetaObject() {
  // The null base makes this the root, where walks up a class chain end.
  static const VRNMetaClass meta(IID_VRNBaseUnknown, nullptr, "VRNBaseUnknown", "System");
  return &meta;
}
