// XCADMappingObject: the public handle on a mapping entry.
#pragma once

#include <memory>

#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingPrivateObject.h"

class XCADPrivateAccess;
namespace xcad::mapping {
struct FieldAccess;

/// The key of the handle constructors that take over a private object: only the mapping
/// code's own construction path (FieldAccess) can make one, so that such a constructor, though
/// public (a list builds its elements through it), is never reached from outside the library.
class HandleKey {
 private:
  HandleKey() = default;
  friend struct FieldAccess;
};
}  // namespace xcad::mapping

/// A handle on a shared XCADMappingPrivateObject. The handle never holds a null pointer.
///
/// Sharing: the copy constructor shares the source's private object (a change through one
/// handle is seen through the other); `operator=` copies instead: the target gets a new private
/// object holding the source's six object fields. The derived handles (XCADMappingReference,
/// XCADMappingInstance) have an assignment of their own that shares. Handle counts are atomic,
/// so handles may be copied and dropped from several threads; the data is not protected.
class XCAD_EXPORT XCADMappingObject {
 public:
  /// A new private object with all defaults.
  XCADMappingObject();
  /// A new private object copied from `source`.
  explicit XCADMappingObject(const XCADMappingPrivateObject& source);
  /// Shares `other`'s private object.
  XCADMappingObject(const XCADMappingObject& other);
  /// Gives this handle a new private object holding the object fields (identifiers, stamp,
  /// version, custom data, local flag) of `other`'s, and drops the one it held. When this
  /// handle stands for a reference or an instance, the new private object is of the same kind,
  /// with an empty instance list or an empty `RefID`. Assigning a handle to itself does nothing.
  XCADMappingObject& operator=(const XCADMappingObject& other);
  virtual ~XCADMappingObject();

  /// Identifier in the external CAD session.
  VRNUnicodeString GetXCADID() const;
  /// Text form of the PLM object's logical identifier.
  VRNUnicodeString GetTesmoID() const;
  /// The custom data text.
  VRNUnicodeString GetCustomData() const;
  /// The local flag.
  bool GetIsLocal() const;

  /// Stores the identifier within the "XCADID_LIMIT" limit (XCADMappingPrivateObject::SetXCADID).
  XCADMappingObject& SetXCADID(const VRNUnicodeString& xcad_id);
  /// Stores the Tesmo identifier unchanged.
  XCADMappingObject& SetTesmoID(const VRNUnicodeString& tesmo_id);
  /// Stores the custom data within its limits (XCADMappingPrivateObject::SetCustomData).
  XCADMappingObject& SetCustomData(const VRNUnicodeString& custom_data);
  /// Stores the stamp, split from its version prefix when it has one.
  XCADMappingObject& SetXSStamp(const VRNUnicodeString& stamp);

  /// Equal when the `XCADID` are equal or the `TesmoID` are equal.
  bool operator==(const XCADMappingObject& other) const;
  /// True when both stored bare stamps are equal.
  bool CompareXSS(const XCADMappingObject& other) const;
  /// True when the stored bare stamp equals `stamp` exactly.
  bool CompareXSS(VRNUnicodeString stamp) const;
  /// True when the stamp was derived from a CE stamp (version 0).
  bool isXSSComputedFromCEStamp() const;
  /// True when the stamp was computed with unset attributes (version above 1).
  bool isXSSComputedWithUnsetAttributes() const;

 protected:
  /// A handle on `shared`, which must not be null (the derived handles pass their own kind).
  explicit XCADMappingObject(std::shared_ptr<XCADMappingPrivateObject> shared);

  /// The private object, shared.
  std::shared_ptr<XCADMappingPrivateObject> GetPrivate() const { return private_; }

  /// Points this handle at `other`'s private object (the sharing assignment of the derived
  /// handles).
  void Share(const XCADMappingObject& other) { private_ = other.private_; }

  /// The private object; never null.
  XCADMappingPrivateObject& Private() const { return *private_; }

 private:
  friend class XCADPrivateAccess;
  friend struct xcad::mapping::FieldAccess;

  std::shared_ptr<XCADMappingPrivateObject> private_;
};
