// Read access without copies to the fields of mapping objects, for the library's own hot loops
// (table lookups, dumps, the JSON writer). The public getters return copies, as callers expect.
#pragma once

#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateObject.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingReference.h"

namespace xcad::mapping {

/// Static accessors that give const references into the private objects. The references stay
/// valid while the private object lives and the field is not changed.
struct FieldAccess {
  static const VRNUnicodeString& XCADID(const XCADMappingPrivateObject& o) { return o.xcad_id_; }
  static const VRNUnicodeString& TesmoID(const XCADMappingPrivateObject& o) { return o.tesmo_id_; }
  static const VRNUnicodeString& XSStamp(const XCADMappingPrivateObject& o) { return o.xs_stamp_; }
  static const VRNUnicodeString& CustomData(const XCADMappingPrivateObject& o) {
    return o.custom_data_;
  }
  static const VRNUnicodeString& RefID(const XCADMappingPrivateInstance& o) { return o.ref_id_; }

  /// The private object of a handle, without touching the shared count.
  static XCADMappingPrivateObject& Object(const XCADMappingObject& handle) {
    return *handle.private_;
  }
  /// The private instance of an instance handle, which always points to one.
  static XCADMappingPrivateInstance& Instance(const XCADMappingInstance& handle) {
    return static_cast<XCADMappingPrivateInstance&>(*handle.private_);
  }
  /// The private reference of a reference handle, which always points to one.
  static XCADMappingPrivateReference& Reference(const XCADMappingReference& handle) {
    return static_cast<XCADMappingPrivateReference&>(*handle.private_);
  }
};

}  // namespace xcad::mapping
