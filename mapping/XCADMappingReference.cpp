/*
 * Builds reference handles and forwards their instance operations to the private reference behind
 * them. The constructors that take values or a private object make a new private reference, while
 * copying and assigning only share an existing one. The pointer itself is kept by the base class
 * under its general type, so the instance methods go through `PrivateReference()` to get the
 * specific type back.
 */
#include "XCADMappingReference.h"

#include <memory>
#include <utility>

#include "XCADMappingFieldsInternal.h"
#include "XCADMappingPLMIdInternal.h"

XCADMappingReference::XCADMappingReference()
    : XCADMappingObject(std::make_shared<XCADMappingPrivateReference>()) {}

XCADMappingReference::XCADMappingReference(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id,
                                           VRNUnicodeString stamp, VRNUnicodeString custom_data,
                                           bool is_local)
    : XCADMappingObject(xcad::mapping::FieldAccess::NewValueReference(xcad_id, tesmo_id, stamp,
                                                                      custom_data, is_local)) {}

XCADMappingReference::XCADMappingReference(VRNUnicodeString xcad_id, VRNPLMID_Simple plm_id,
                                           VRNUnicodeString stamp, VRNUnicodeString custom_data,
                                           bool is_local)
    : XCADMappingReference(std::move(xcad_id), xcad::mapping::TesmoIdFromPLMId(plm_id),
                           std::move(stamp), std::move(custom_data), is_local) {}

// `source` is taken by value, so the caller decides between copying and moving into it. It is then
// moved into a new private reference, independent of the caller's object.
XCADMappingReference::XCADMappingReference(XCADMappingPrivateReference source)
    : XCADMappingObject(std::make_shared<XCADMappingPrivateReference>(std::move(source))) {}

XCADMappingReference::XCADMappingReference(
    xcad::mapping::HandleKey /*key*/,
    std::shared_ptr<XCADMappingPrivateReference>&& shared) noexcept
    : XCADMappingObject(std::move(shared)) {}

XCADMappingReference::XCADMappingReference(const XCADMappingReference& other) = default;

XCADMappingReference& XCADMappingReference::operator=(const XCADMappingReference& other) {
  if (this != &other) Share(other);
  return *this;
}

XCADMappingReference::~XCADMappingReference() = default;

// The cast is unchecked and relies on the base pointer really holding an
// XCADMappingPrivateReference. Being const protects only the handle: the shared object can still
// be changed through the result.
XCADMappingPrivateReference& XCADMappingReference::PrivateReference() const {
  return static_cast<XCADMappingPrivateReference&>(Private());
}

HRESULT XCADMappingReference::AddInstance(const XCADMappingInstance& instance) {
  return PrivateReference().AddInstance(instance);
}

HRESULT XCADMappingReference::RemoveInstance(const XCADMappingInstance& instance) {
  return PrivateReference().RemoveInstance(instance);
}

// The list belongs to the private reference, not to this handle. After the handle is assigned
// another reference, a list obtained earlier is still the former one's, and it lives only while
// something shares that reference.
XCADMappingInstanceList& XCADMappingReference::GetInstances() {
  return PrivateReference().GetInstances();
}
