// XCADMappingReference: the public handle on a reference of a mapping table.
#pragma once

#include <memory>

#include "VRNPLMID_Simple.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateReference.h"

class XCADPrivateAccess;

/// A handle on a shared XCADMappingPrivateReference. Both the copy constructor and the
/// assignment share: after `a = b`, `a` and `b` stand for one reference and one instance list.
class XCAD_EXPORT XCADMappingReference : public XCADMappingObject {
 public:
  /// A new reference with all defaults and no instances.
  XCADMappingReference();
  /// A new reference with these values (stamp split from its version, no length limits).
  XCADMappingReference(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id, VRNUnicodeString stamp,
                       VRNUnicodeString custom_data, bool is_local);
  /// As above, with `TesmoID` the text form of `plm_id`'s logical identifier (the text form of
  /// the empty identifier when `plm_id` has none). `plm_id` itself is not kept.
  XCADMappingReference(VRNUnicodeString xcad_id, VRNPLMID_Simple plm_id, VRNUnicodeString stamp,
                       VRNUnicodeString custom_data, bool is_local);
  /// Shares `other`'s private reference.
  XCADMappingReference(const XCADMappingReference& other);
  /// A handle on `shared`, which must not be null, taken over without touching its count: the
  /// mapping code's own construction path (the key cannot be made outside the library).
  XCADMappingReference(xcad::mapping::HandleKey key,
                       std::shared_ptr<XCADMappingPrivateReference>&& shared) noexcept;
  /// Shares `other`'s private reference and drops this handle's own; self-assignment does
  /// nothing.
  XCADMappingReference& operator=(const XCADMappingReference& other);
  ~XCADMappingReference() override;

  /// Adds `instance` to the shared instance list (XCADMappingPrivateReference::AddInstance).
  HRESULT AddInstance(const XCADMappingInstance& instance);
  /// Removes the first instance equal to `instance` (XCADMappingPrivateReference::RemoveInstance).
  HRESULT RemoveInstance(const XCADMappingInstance& instance);
  /// The live instance list of the shared private reference.
  XCADMappingInstanceList& GetInstances();

 private:
  friend class XCADPrivateAccess;
  friend struct xcad::mapping::FieldAccess;

  // A new handle over `source` (taken over, not shared); reached through
  // XCADPrivateAccess::GetPublic.
  explicit XCADMappingReference(XCADMappingPrivateReference source);

  // The private reference. A handle of this class always points to one: every constructor makes
  // one, and both assignments keep the kind of the private object.
  XCADMappingPrivateReference& PrivateReference() const;
};
