/*
 * Handles on a shared private instance: copying or assigning one shares the pointer, so a change
 * made through one handle shows through the others. The value constructors build the object and
 * its texts through FieldAccess::NewValueInstance, while the reference identifier is reached by
 * downcasting the base class's pointer.
 */
#include "XCADMappingInstance.h"

#include <memory>
#include <utility>

#include "XCADMappingFieldsInternal.h"
#include "XCADMappingPLMIdInternal.h"

XCADMappingInstance::XCADMappingInstance()
    : XCADMappingObject(std::make_shared<XCADMappingPrivateInstance>()) {}

XCADMappingInstance::XCADMappingInstance(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id,
                                         VRNUnicodeString stamp, VRNUnicodeString ref_id,
                                         VRNUnicodeString custom_data, bool is_local)
    : XCADMappingObject(xcad::mapping::FieldAccess::NewValueInstance(
          xcad_id, tesmo_id, stamp, ref_id, custom_data, is_local)) {}

// Only the identifier's text form goes on to the constructor above, so the stamp is split there in
// the same way.
XCADMappingInstance::XCADMappingInstance(VRNUnicodeString xcad_id, VRNPLMID_Simple plm_id,
                                         VRNUnicodeString stamp, VRNUnicodeString ref_id,
                                         VRNUnicodeString custom_data, bool is_local)
    : XCADMappingInstance(std::move(xcad_id), xcad::mapping::TesmoIdFromPLMId(plm_id),
                          std::move(stamp), std::move(ref_id), std::move(custom_data), is_local) {}

// `source` is the constructor's own copy, so the new handle shares nothing with the caller's
// object.
XCADMappingInstance::XCADMappingInstance(XCADMappingPrivateInstance source)
    : XCADMappingObject(std::make_shared<XCADMappingPrivateInstance>(std::move(source))) {}

XCADMappingInstance::XCADMappingInstance(
    xcad::mapping::HandleKey /*key*/, std::shared_ptr<XCADMappingPrivateInstance>&& shared) noexcept
    : XCADMappingObject(std::move(shared)) {}

XCADMappingInstance::XCADMappingInstance(const XCADMappingInstance& other) = default;

XCADMappingInstance& XCADMappingInstance::operator=(const XCADMappingInstance& other) {
  // The base assignment would not do here: it builds a separate object and leaves the reference
  // identifier at its default.
  if (this != &other) Share(other);
  return *this;
}

XCADMappingInstance::~XCADMappingInstance() = default;

XCADMappingPrivateInstance& XCADMappingInstance::PrivateInstance() const {
  // The cast is unchecked, so a private object of another kind would make this undefined
  // behaviour.
  return static_cast<XCADMappingPrivateInstance&>(Private());
}

VRNUnicodeString XCADMappingInstance::GetRefID() const { return PrivateInstance().GetRefID(); }

XCADMappingInstance& XCADMappingInstance::SetRefID(const VRNUnicodeString& ref_id) {
  PrivateInstance().SetRefID(ref_id);
  return *this;
}
