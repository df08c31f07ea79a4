// Read access without copies to the fields of mapping objects, for the library's own hot loops
// (table lookups, dumps, the JSON writer). The public getters return copies, as callers expect.
#pragma once

#include <memory>
#include <utility>

#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateObject.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingPrivateTable.h"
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
  /// A new private instance holding these values, moved in: the stamp is stored as the bare
  /// stamp it is, with `version` (no prefix is looked for, as a reader that has classified the
  /// stamp already needs), and no length limit is checked.
  static std::shared_ptr<XCADMappingPrivateInstance> NewPrivateInstance(
      VRNUnicodeString&& xcad_id, VRNUnicodeString&& tesmo_id, VRNUnicodeString&& bare_stamp,
      int version, VRNUnicodeString&& ref_id, VRNUnicodeString&& custom_data, bool is_local) {
    auto instance = std::make_shared<XCADMappingPrivateInstance>();
    Fill(*instance, std::move(xcad_id), std::move(tesmo_id), std::move(bare_stamp), version,
         std::move(custom_data), is_local);
    instance->ref_id_ = std::move(ref_id);
    return instance;
  }
  /// A new private reference, as NewPrivateInstance.
  static std::shared_ptr<XCADMappingPrivateReference> NewPrivateReference(
      VRNUnicodeString&& xcad_id, VRNUnicodeString&& tesmo_id, VRNUnicodeString&& bare_stamp,
      int version, VRNUnicodeString&& custom_data, bool is_local) {
    auto reference = std::make_shared<XCADMappingPrivateReference>();
    Fill(*reference, std::move(xcad_id), std::move(tesmo_id), std::move(bare_stamp), version,
         std::move(custom_data), is_local);
    return reference;
  }
  /// Handles on new private objects, as NewPrivateInstance and NewPrivateReference.
  static XCADMappingInstance NewInstance(VRNUnicodeString&& xcad_id, VRNUnicodeString&& tesmo_id,
                                         VRNUnicodeString&& bare_stamp, int version,
                                         VRNUnicodeString&& ref_id, VRNUnicodeString&& custom_data,
                                         bool is_local) {
    return XCADMappingInstance(
        HandleKey(),
        NewPrivateInstance(std::move(xcad_id), std::move(tesmo_id), std::move(bare_stamp), version,
                           std::move(ref_id), std::move(custom_data), is_local));
  }
  static XCADMappingReference NewReference(VRNUnicodeString&& xcad_id, VRNUnicodeString&& tesmo_id,
                                           VRNUnicodeString&& bare_stamp, int version,
                                           VRNUnicodeString&& custom_data, bool is_local) {
    return XCADMappingReference(
        HandleKey(),
        NewPrivateReference(std::move(xcad_id), std::move(tesmo_id), std::move(bare_stamp), version,
                            std::move(custom_data), is_local));
  }

  /// Appends a handle on `instance` (not null) to `list`, taking the pointer over: no count
  /// changes hands.
  static void Append(XCADMappingInstanceList& list,
                     std::shared_ptr<XCADMappingPrivateInstance>&& instance) {
    list.emplace_back(HandleKey(), std::move(instance));
  }
  static void Append(XCADMappingReferenceList& list,
                     std::shared_ptr<XCADMappingPrivateReference>&& reference) {
    list.emplace_back(HandleKey(), std::move(reference));
  }
  /// Appends `handle`'s private reference to `list` and leaves `handle` without one: only for
  /// lists of the library's own that are dropped right after (a handle is otherwise never
  /// empty).
  static void MoveAppend(XCADMappingReferenceList& list, XCADMappingReference& handle) {
    Append(list, std::static_pointer_cast<XCADMappingPrivateReference>(std::move(handle.private_)));
  }

  /// The private reference of a reference handle, which always points to one.
  static XCADMappingPrivateReference& Reference(const XCADMappingReference& handle) {
    return static_cast<XCADMappingPrivateReference&>(*handle.private_);
  }

 private:
  static void Fill(XCADMappingPrivateObject& o, VRNUnicodeString&& xcad_id,
                   VRNUnicodeString&& tesmo_id, VRNUnicodeString&& bare_stamp, int version,
                   VRNUnicodeString&& custom_data, bool is_local) {
    o.xcad_id_ = std::move(xcad_id);
    o.tesmo_id_ = std::move(tesmo_id);
    o.xs_stamp_ = std::move(bare_stamp);
    o.custom_data_ = std::move(custom_data);
    o.is_local_ = is_local;
    o.xss_version_ = version;
  }
};

}  // namespace xcad::mapping
