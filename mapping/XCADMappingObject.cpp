/*
 * Forwards field access and comparisons to a private object held by shared pointer. Copy
 * construction shares that object, while assignment replaces it with a new one carrying the
 * source's object fields, so later changes to either side stay separate. Setters write into the
 * shared object and therefore show through each handle that shares it.
 */
#include "XCADMappingObject.h"

#include <utility>

#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"

namespace {

// A new private object of the same kind as `target` (object, reference or instance), whose
// object fields are those of `source` and whose other fields have their defaults. Keeping the
// kind keeps a reference or instance handle, assigned through its XCADMappingObject part,
// pointing to the private class it relies on.
std::shared_ptr<XCADMappingPrivateObject> NewOfKindWithObjectFields(
    const XCADMappingPrivateObject& target, const XCADMappingPrivateObject& source) {
  std::shared_ptr<XCADMappingPrivateObject> result;
  if (dynamic_cast<const XCADMappingPrivateReference*>(&target) != nullptr) {
    result = std::make_shared<XCADMappingPrivateReference>();
  } else if (dynamic_cast<const XCADMappingPrivateInstance*>(&target) != nullptr) {
    result = std::make_shared<XCADMappingPrivateInstance>();
  } else {
    // A plain target has no further fields to keep at their defaults, so the copy constructor is
    // enough, and a derived source is cut down to its object part.
    return std::make_shared<XCADMappingPrivateObject>(source);
  }
  // The base-class assignment copies the six object fields only.
  static_cast<XCADMappingPrivateObject&>(*result) = source;
  return result;
}

}  // namespace

XCADMappingObject::XCADMappingObject() : private_(std::make_shared<XCADMappingPrivateObject>()) {}

// Copies `source`, so later changes to it do not reach this handle.
XCADMappingObject::XCADMappingObject(const XCADMappingPrivateObject& source)
    : private_(std::make_shared<XCADMappingPrivateObject>(source)) {}

XCADMappingObject::XCADMappingObject(const XCADMappingObject& other) = default;

// The members dereference `private_` without a test, so `shared` must not be null.
XCADMappingObject::XCADMappingObject(std::shared_ptr<XCADMappingPrivateObject> shared)
    : private_(std::move(shared)) {}

XCADMappingObject& XCADMappingObject::operator=(const XCADMappingObject& other) {
  // Without this test, self-assignment would detach the handle from those sharing its object and
  // reset an instance's reference identifier.
  if (this == &other) return *this;
  // The new object is complete before the pointer changes, so a failed allocation leaves this
  // handle as it was. Handles that shared the old object keep it: if `a` and `b` share one and `a
  // = c` runs through this operator, `b` still shows the old values.
  private_ = NewOfKindWithObjectFields(*private_, *other.private_);
  return *this;
}

XCADMappingObject::~XCADMappingObject() = default;

VRNUnicodeString XCADMappingObject::GetXCADID() const { return private_->GetXCADID(); }

VRNUnicodeString XCADMappingObject::GetTesmoID() const { return private_->GetTesmoID(); }

VRNUnicodeString XCADMappingObject::GetCustomData() const { return private_->GetCustomData(); }

bool XCADMappingObject::GetIsLocal() const { return private_->GetIsLocal(); }

// The setters return the base type, so on an instance handle SetRefID has to come before them in a
// chain.
XCADMappingObject& XCADMappingObject::SetXCADID(const VRNUnicodeString& xcad_id) {
  private_->SetXCADID(xcad_id);
  return *this;
}

XCADMappingObject& XCADMappingObject::SetTesmoID(const VRNUnicodeString& tesmo_id) {
  private_->SetTesmoID(tesmo_id);
  return *this;
}

XCADMappingObject& XCADMappingObject::SetCustomData(const VRNUnicodeString& custom_data) {
  private_->SetCustomData(custom_data);
  return *this;
}

XCADMappingObject& XCADMappingObject::SetXSStamp(const VRNUnicodeString& stamp) {
  private_->SetXSStamp(stamp);
  return *this;
}

// Compares the private objects, not the pointers, so two handles need not share one to be equal.
bool XCADMappingObject::operator==(const XCADMappingObject& other) const {
  return *private_ == *other.private_;
}

bool XCADMappingObject::CompareXSS(const XCADMappingObject& other) const {
  return private_->CompareXSS(*other.private_);
}

bool XCADMappingObject::CompareXSS(VRNUnicodeString stamp) const {
  return private_->CompareXSS(std::move(stamp));
}

bool XCADMappingObject::isXSSComputedFromCEStamp() const {
  return private_->isXSSComputedFromCEStamp();
}

bool XCADMappingObject::isXSSComputedWithUnsetAttributes() const {
  return private_->isXSSComputedWithUnsetAttributes();
}
