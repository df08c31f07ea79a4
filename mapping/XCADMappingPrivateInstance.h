// XCADMappingPrivateInstance: the data of one instance of a reference in a mapping table.
#pragma once

#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingPrivateObject.h"

namespace xcad::mapping {
struct FieldAccess;
}  // namespace xcad::mapping

/// A mapping entry for an instance: the object fields plus `RefID`, the identifier of the
/// reference it instantiates. `RefID` takes no part in equality. Copies are deep.
class XCAD_EXPORT XCADMappingPrivateInstance : public XCADMappingPrivateObject {
 public:
  /// All defaults, empty `RefID`.
  XCADMappingPrivateInstance();
  /// The object fields as XCADMappingPrivateObject's five-value constructor sets them (stamp
  /// split from its version, no length limits), then `ref_id`.
  XCADMappingPrivateInstance(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id,
                             VRNUnicodeString stamp, VRNUnicodeString ref_id,
                             VRNUnicodeString custom_data, bool is_local);

  /// The texts and flags of `texts`, `RefID` included (see XCADMappingPrivateObject).
  XCADMappingPrivateInstance(xcad::mapping::EntryKey key, const xcad::mapping::EntryTexts& texts);

  XCADMappingPrivateInstance(const XCADMappingPrivateInstance&) = default;
  XCADMappingPrivateInstance(XCADMappingPrivateInstance&&) noexcept = default;
  /// Copies every field of `other`, `RefID` included.
  XCADMappingPrivateInstance& operator=(const XCADMappingPrivateInstance& other);
  XCADMappingPrivateInstance& operator=(XCADMappingPrivateInstance&& other) noexcept;
  ~XCADMappingPrivateInstance() override;

  /// The reference identifier.
  VRNUnicodeString GetRefID() const { return VRNUnicodeString(Text(kRefIDText)); }
  /// Stores the reference identifier unchanged.
  XCADMappingPrivateInstance& SetRefID(const VRNUnicodeString& ref_id);

 private:
  friend struct xcad::mapping::FieldAccess;
};
