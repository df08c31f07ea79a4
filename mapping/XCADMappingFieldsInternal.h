// Read access without copies to the fields of mapping objects, for the library's own hot loops
// (table lookups, dumps, the JSON writer), and the construction path of entries in one
// allocation. The public getters return copies, as callers expect.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateObject.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"

namespace xcad::mapping {

/// Static accessors that view the texts of the private objects without copying them. A view
/// stays valid while the private object lives and none of its texts is changed.
struct FieldAccess {
  static std::string_view XCADID(const XCADMappingPrivateObject& o) {
    return o.Text(XCADMappingPrivateObject::kXCADIDText);
  }
  static std::string_view TesmoID(const XCADMappingPrivateObject& o) {
    return o.Text(XCADMappingPrivateObject::kTesmoIDText);
  }
  static std::string_view XSStamp(const XCADMappingPrivateObject& o) {
    return o.Text(XCADMappingPrivateObject::kStampText);
  }
  static std::string_view CustomData(const XCADMappingPrivateObject& o) {
    return o.Text(XCADMappingPrivateObject::kCustomDataText);
  }
  static std::string_view RefID(const XCADMappingPrivateInstance& o) {
    return o.Text(XCADMappingPrivateObject::kRefIDText);
  }

  /// The private object of a handle, without touching the shared count.
  static XCADMappingPrivateObject& Object(const XCADMappingObject& handle) {
    return *handle.private_;
  }
  /// The private instance of an instance handle, which always points to one.
  static XCADMappingPrivateInstance& Instance(const XCADMappingInstance& handle) {
    return static_cast<XCADMappingPrivateInstance&>(*handle.private_);
  }

  /// A new private instance holding copies of `texts` in one allocation with the object: the
  /// stamp is stored as the bare stamp it is, with its version (no prefix is looked for, as a
  /// reader that has classified the stamp already needs), and no length limit is checked.
  /// Throws std::bad_alloc when out of memory, std::length_error past 4 GiB of texts.
  static std::shared_ptr<XCADMappingPrivateInstance> NewPrivateInstance(const EntryTexts& texts);
  /// A new private reference, as NewPrivateInstance (`texts.ref_id` is not used).
  static std::shared_ptr<XCADMappingPrivateReference> NewPrivateReference(const EntryTexts& texts);
  /// New private objects as the value constructors make them (the stamp split from its version
  /// prefix when it carries one, else kept as it is with version 3), in one allocation.
  static std::shared_ptr<XCADMappingPrivateInstance> NewValueInstance(
      const VRNUnicodeString& xcad_id, const VRNUnicodeString& tesmo_id,
      const VRNUnicodeString& stamp, const VRNUnicodeString& ref_id,
      const VRNUnicodeString& custom_data, bool is_local);
  static std::shared_ptr<XCADMappingPrivateReference> NewValueReference(
      const VRNUnicodeString& xcad_id, const VRNUnicodeString& tesmo_id,
      const VRNUnicodeString& stamp, const VRNUnicodeString& custom_data, bool is_local);
  /// Handles on new private objects, as NewPrivateInstance and NewPrivateReference.
  static XCADMappingInstance NewInstance(const EntryTexts& texts) {
    return XCADMappingInstance(HandleKey(), NewPrivateInstance(texts));
  }
  static XCADMappingReference NewReference(const EntryTexts& texts) {
    return XCADMappingReference(HandleKey(), NewPrivateReference(texts));
  }

  /// Appends a handle on `instance` (not null) to `list`, taking the pointer over: no count
  /// changes hands, also when the list grows (see MakeRoom).
  static void Append(XCADMappingInstanceList& list,
                     std::shared_ptr<XCADMappingPrivateInstance>&& instance) {
    MakeRoom<XCADMappingPrivateInstance>(list);
    list.emplace_back(HandleKey(), std::move(instance));
  }
  static void Append(XCADMappingReferenceList& list,
                     std::shared_ptr<XCADMappingPrivateReference>&& reference) {
    MakeRoom<XCADMappingPrivateReference>(list);
    list.emplace_back(HandleKey(), std::move(reference));
  }
  /// Appends `handle`'s private reference to `list` and leaves `handle` without one: only for
  /// lists of the library's own that are dropped right after (a handle is otherwise never
  /// empty).
  static void MoveAppend(XCADMappingReferenceList& list, XCADMappingReference& handle) {
    Append(list, std::static_pointer_cast<XCADMappingPrivateReference>(std::move(handle.private_)));
  }

  /// Room for one more handle in a full `list`: its handles move, pointers and all, to a list of
  /// twice the room (of one, when it had none), as the vector grows. Growing by itself, the
  /// vector would copy them (a handle has no move), each copy taking a count and giving one back.
  template <typename Private, typename Handle>
  static void MakeRoom(std::vector<Handle>& list) {
    if (list.size() < list.capacity()) return;
    std::vector<Handle> grown;
    grown.reserve(std::max<std::size_t>(1, list.capacity() * 2));
    for (Handle& handle : list) {
      grown.emplace_back(HandleKey(),
                         std::static_pointer_cast<Private>(std::move(handle.private_)));
    }
    list.swap(grown);
  }

  /// The private reference of a reference handle, which always points to one.
  static XCADMappingPrivateReference& Reference(const XCADMappingReference& handle) {
    return static_cast<XCADMappingPrivateReference&>(*handle.private_);
  }
};

}  // namespace xcad::mapping
