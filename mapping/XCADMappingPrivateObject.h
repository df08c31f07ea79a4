// XCADMappingPrivateObject: the data of one entry of an XCAD mapping table.
#pragma once

#include "VRNUnicodeString.h"
#include "XCADExport.h"

namespace xcad::mapping {
struct FieldAccess;
}  // namespace xcad::mapping

/// One mapping entry: the identifier of an object of the external CAD session (`XCADID`), the
/// identifier of the PLM object it maps to (`TesmoID`), the synchronization stamp last recorded
/// for it (kept bare, with its version apart), free custom data and a local flag.
///
/// Copies are deep: two private objects never share data. Handles (XCADMappingObject and its
/// derived classes) share private objects. Nothing here locks; the caller serializes writes to
/// an object that several handles share.
class XCAD_EXPORT XCADMappingPrivateObject {
 public:
  /// Empty identifiers, stamp and custom data, not local, stamp version 3.
  XCADMappingPrivateObject();
  /// An object with the given values. A versioned stamp text is split into bare stamp and
  /// version; an unversioned one is kept as it is, with version 3. The identifiers and the
  /// custom data are stored as given, without the length limits of the setters.
  XCADMappingPrivateObject(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id,
                           VRNUnicodeString stamp, VRNUnicodeString custom_data, bool is_local);
  /// As above, with empty custom data and not local.
  XCADMappingPrivateObject(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id,
                           VRNUnicodeString stamp);

  XCADMappingPrivateObject(const XCADMappingPrivateObject&) = default;
  XCADMappingPrivateObject(XCADMappingPrivateObject&&) noexcept = default;
  XCADMappingPrivateObject& operator=(const XCADMappingPrivateObject&) = default;
  XCADMappingPrivateObject& operator=(XCADMappingPrivateObject&&) noexcept = default;
  virtual ~XCADMappingPrivateObject();

  /// Identifier in the external CAD session.
  VRNUnicodeString GetXCADID() const { return xcad_id_; }
  /// Text form of the PLM object's logical identifier.
  VRNUnicodeString GetTesmoID() const { return tesmo_id_; }
  /// The bare synchronization stamp (without version prefix).
  VRNUnicodeString GetXSStamp() const { return xs_stamp_; }
  /// The custom data text.
  VRNUnicodeString GetCustomData() const { return custom_data_; }
  /// The local flag; in a table, the first reference that is not local is the root.
  bool GetIsLocal() const { return is_local_; }
  /// Version of the stamp: 0 derived from a CE stamp, above 1 computed with unset attributes.
  int GetXSSVersion() const { return xss_version_; }

  /// Stores `xcad_id` unless the process sets a limit through "XCADID_LIMIT" and the value has
  /// more characters than that; a refused value is logged and the old one stays.
  XCADMappingPrivateObject& SetXCADID(const VRNUnicodeString& xcad_id);
  /// Stores `tesmo_id` unchanged.
  XCADMappingPrivateObject& SetTesmoID(const VRNUnicodeString& tesmo_id);
  /// Stores a versioned stamp as bare stamp and version; an unversioned text is stored as it is
  /// and leaves the version unchanged.
  XCADMappingPrivateObject& SetXSStamp(const VRNUnicodeString& stamp);
  /// Stores `custom_data` unless it has more than 256 characters, or more characters than a
  /// positive limit set through "CUSTOM_DATA_LIMIT"; a refused value is logged and the old one
  /// stays.
  XCADMappingPrivateObject& SetCustomData(const VRNUnicodeString& custom_data);
  /// Stores the local flag.
  XCADMappingPrivateObject& SetIsLocal(const bool& is_local);
  /// Stores the stamp version unchanged (the JSON reader sets the version it read).
  XCADMappingPrivateObject& SetXSSVersion(const int& version);

  /// Equal when the `XCADID` are equal or the `TesmoID` are equal (empty ones included).
  bool operator==(const XCADMappingPrivateObject& other) const;
  /// Orders by `XCADID` followed by `TesmoID`, concatenated without separator.
  bool operator<(const XCADMappingPrivateObject& other) const;

  /// True when both bare stamps are equal; versions are not compared.
  bool CompareXSS(const XCADMappingPrivateObject& other) const;
  /// True when the bare stamp equals `stamp` exactly (a versioned text is not stripped first).
  bool CompareXSS(VRNUnicodeString stamp) const;
  /// True when the stamp was derived from a CE stamp (version 0).
  bool isXSSComputedFromCEStamp() const { return xss_version_ == 0; }
  /// True when the stamp was computed with unset attributes (version above 1).
  bool isXSSComputedWithUnsetAttributes() const { return xss_version_ > 1; }

 private:
  friend struct xcad::mapping::FieldAccess;

  // Splits `stamp` into bare stamp and version when it carries one; otherwise keeps it as it is
  // and leaves the version alone.
  void StoreStamp(VRNUnicodeString stamp);

  VRNUnicodeString xcad_id_;
  VRNUnicodeString tesmo_id_;
  VRNUnicodeString xs_stamp_;
  VRNUnicodeString custom_data_;
  bool is_local_ = false;
  int xss_version_ = 3;
};
