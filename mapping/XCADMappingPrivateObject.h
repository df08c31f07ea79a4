// XCADMappingPrivateObject: the data of one entry of an XCAD mapping table.
#pragma once

#include <cstdint>
#include <string_view>

#include "VRNUnicodeString.h"
#include "XCADExport.h"

namespace xcad::mapping {
struct FieldAccess;

/// The texts and flags of an entry that the library's own construction path (FieldAccess)
/// builds in one allocation: the stamp is bare, with its version apart; `ref_id` is used by
/// instances only.
struct EntryTexts {
  std::string_view xcad_id;
  std::string_view tesmo_id;
  std::string_view bare_stamp;
  std::string_view custom_data;
  std::string_view ref_id;
  int version = 3;
  bool is_local = false;
};

/// The key of the private-object constructors that take EntryTexts: only FieldAccess can make
/// one, so that such a constructor, though public (the shared-pointer factory calls it), is
/// never reached from outside the library.
class EntryKey {
 private:
  EntryKey() = default;
  friend struct FieldAccess;
};
}  // namespace xcad::mapping

/// One mapping entry: the identifier of an object of the external CAD session (`XCADID`), the
/// identifier of the PLM object it maps to (`TesmoID`), the synchronization stamp last recorded
/// for it (kept bare, with its version apart), free custom data and a local flag.
///
/// Copies are deep: two private objects never share data. Handles (XCADMappingObject and its
/// derived classes) share private objects. Nothing here locks; the caller serializes writes to
/// an object that several handles share.
///
/// The texts of an entry are held one after the other in one block of bytes. An entry that the
/// library reads is built in a single allocation holding the object and that block; a setter
/// that changes the length of a text moves the texts to a block of the object's own (copy on
/// write), so a table costs little more than the text it was read from.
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

  /// The texts and flags of `texts` (stamp bare, version as given), stored as they are; the
  /// library's construction path (FieldAccess) places them in the allocation it made for the
  /// object when it made one.
  XCADMappingPrivateObject(xcad::mapping::EntryKey key, const xcad::mapping::EntryTexts& texts);

  /// A deep copy of all the texts and flags.
  XCADMappingPrivateObject(const XCADMappingPrivateObject& other);
  XCADMappingPrivateObject(XCADMappingPrivateObject&& other) noexcept;
  /// Copies the object fields (identifiers, stamp, version, custom data, local flag) of
  /// `other`; the fields of a derived class (an instance's `RefID`) stay as they are.
  XCADMappingPrivateObject& operator=(const XCADMappingPrivateObject& other);
  XCADMappingPrivateObject& operator=(XCADMappingPrivateObject&& other) noexcept;
  virtual ~XCADMappingPrivateObject();

  /// Identifier in the external CAD session.
  VRNUnicodeString GetXCADID() const { return VRNUnicodeString(Text(kXCADIDText)); }
  /// Text form of the PLM object's logical identifier.
  VRNUnicodeString GetTesmoID() const { return VRNUnicodeString(Text(kTesmoIDText)); }
  /// The bare synchronization stamp (without version prefix).
  VRNUnicodeString GetXSStamp() const { return VRNUnicodeString(Text(kStampText)); }
  /// The custom data text.
  VRNUnicodeString GetCustomData() const { return VRNUnicodeString(Text(kCustomDataText)); }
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

 protected:
  /// The texts an entry holds, in the order of its block; `kRefIDText` is an instance's.
  enum TextSlot : int {
    kXCADIDText = 0,
    kTesmoIDText,
    kStampText,
    kCustomDataText,
    kRefIDText,
    kTextCount
  };

  /// The bytes of one text, valid while the object lives and no text of it is changed.
  std::string_view Text(TextSlot slot) const {
    const std::uint32_t begin = slot == 0 ? 0 : ends_[slot - 1];
    return std::string_view(text_ + begin, ends_[slot] - begin);
  }
  /// Stores `value` as the text of `slot` (which may view this object's own texts); false, with
  /// nothing changed and a line logged, when the texts would pass 4 GiB together.
  bool ReplaceText(TextSlot slot, std::string_view value);
  /// Stores the texts of the slots [first, last) of `other`.
  void CopyTexts(const XCADMappingPrivateObject& other, TextSlot first, TextSlot last);
  /// Stores the texts of the slots before `last`, the version and the local flag of `other`.
  void CopyFrom(const XCADMappingPrivateObject& other, TextSlot last);

 private:
  friend struct xcad::mapping::FieldAccess;

  // Splits `stamp` into bare stamp and version when it carries one; otherwise keeps it as it is
  // and leaves the version alone.
  void StoreStamp(const VRNUnicodeString& stamp);
  // Stores `texts` in a new block of the object's own, in place of the one it held.
  void AdoptTexts(const std::string_view (&texts)[kTextCount]);
  // Drops the block when the object owns it.
  void Release() noexcept;

  // The texts one after the other (null while there is none); end offsets of each text.
  char* text_ = nullptr;
  std::uint32_t ends_[kTextCount] = {};
  int xss_version_ = 3;
  bool is_local_ = false;
  // Whether `text_` was allocated for the object alone (else it lies in the allocation that
  // holds the object, and goes with it).
  bool owns_text_ = false;
};
