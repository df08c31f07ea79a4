// XCADMappingInstance: the public handle on an instance of a mapping table.
#pragma once

#include <memory>

#include "VRNPLMID_Simple.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateInstance.h"

class XCADPrivateAccess;

/// A handle on a shared XCADMappingPrivateInstance. Unlike XCADMappingObject, both the copy
/// constructor and the assignment share: after `a = b`, `a` and `b` stand for one instance.
class XCAD_EXPORT XCADMappingInstance : public XCADMappingObject {
 public:
  /// A new instance with all defaults.
  XCADMappingInstance();
  /// A new instance with these values (stamp split from its version, no length limits).
  XCADMappingInstance(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id, VRNUnicodeString stamp,
                      VRNUnicodeString ref_id, VRNUnicodeString custom_data, bool is_local);
  /// As above, with `TesmoID` the text form of `plm_id`'s logical identifier (the text form of
  /// the empty identifier when `plm_id` has none). `plm_id` itself is not kept.
  XCADMappingInstance(VRNUnicodeString xcad_id, VRNPLMID_Simple plm_id, VRNUnicodeString stamp,
                      VRNUnicodeString ref_id, VRNUnicodeString custom_data, bool is_local);
  /// Shares `other`'s private instance.
  XCADMappingInstance(const XCADMappingInstance& other);
  /// A handle on `shared`, which must not be null, taken over without touching its count: the
  /// mapping code's own construction path (the key cannot be made outside the library).
  XCADMappingInstance(xcad::mapping::HandleKey key,
                      std::shared_ptr<XCADMappingPrivateInstance>&& shared) noexcept;
  /// Shares `other`'s private instance and drops this handle's own; self-assignment does
  /// nothing.
  XCADMappingInstance& operator=(const XCADMappingInstance& other);
  ~XCADMappingInstance() override;

  /// The reference identifier.
  VRNUnicodeString GetRefID() const;
  /// Stores the reference identifier unchanged.
  XCADMappingInstance& SetRefID(const VRNUnicodeString& ref_id);

 private:
  friend class XCADPrivateAccess;
  friend struct xcad::mapping::FieldAccess;

  // A new handle over `source` (taken over, not shared); reached through
  // XCADPrivateAccess::GetPublic.
  explicit XCADMappingInstance(XCADMappingPrivateInstance source);

  // The private instance. A handle of this class always points to one: every constructor makes
  // one, and both assignments keep the kind of the private object.
  XCADMappingPrivateInstance& PrivateInstance() const;
};
