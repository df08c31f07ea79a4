// XCADMappingTable: the public XCAD mapping table of one owner.
#pragma once

#include <memory>

#include "VRNBaseUnknown.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"

class XCADPrivateAccess;

/// The mapping table of one owner: a handle on a content (XCADMappingPrivateTable) and the
/// platform object that owns the table, held by value.
///
/// Copies share the content: both tables see and change one version and one reference list.
/// The content is held by shared pointer and released with the last table that owns it. A table
/// made by XCADPrivateAccess::GetPublic on a content that no table owns does not own it (see
/// there). Every operation answers what the content's operation of the same name answers; the
/// version is reached through XCADPrivateAccess::GetPrivate.
class XCAD_EXPORT XCADMappingTable {
 public:
  /// A new, empty content of the current version and a default owner.
  XCADMappingTable();
  /// Shares `other`'s content; copies its owner.
  XCADMappingTable(const XCADMappingTable& other);
  /// Shares `other`'s content; assigns its owner.
  XCADMappingTable& operator=(const XCADMappingTable& other);
  virtual ~XCADMappingTable();

  /// A copy of the owner.
  VRNBaseUnknown GetOwner() const { return owner_; }
  /// Stores the owner.
  XCADMappingTable& SetOwner(const VRNBaseUnknown& owner);

  /// See XCADMappingPrivateTable::AddReference.
  HRESULT AddReference(XCADMappingReference& reference);
  /// See XCADMappingPrivateTable::RemoveReference.
  HRESULT RemoveReference(XCADMappingReference& reference);
  /// See XCADMappingPrivateTable::AddInstance.
  HRESULT AddInstance(XCADMappingInstance& instance, XCADMappingReference& reference);
  /// See XCADMappingPrivateTable::RemoveInstance.
  HRESULT RemoveInstance(XCADMappingInstance& instance, XCADMappingReference& reference);
  /// The content's live reference list.
  XCADMappingReferenceList& GetReferences();
  /// See XCADMappingPrivateTable::GetReferenceFromXCADId.
  HRESULT GetReferenceFromXCADId(VRNUnicodeString xcad_id, XCADMappingReference& reference);
  /// See XCADMappingPrivateTable::GetReferenceFromTesmoId.
  HRESULT GetReferenceFromTesmoId(VRNUnicodeString tesmo_id, XCADMappingReference& reference);
  /// See XCADMappingPrivateTable::GetInstanceFromXCADId.
  HRESULT GetInstanceFromXCADId(VRNUnicodeString xcad_id, XCADMappingInstance& instance);
  /// See XCADMappingPrivateTable::GetInstanceFromTesmoId.
  HRESULT GetInstanceFromTesmoId(VRNUnicodeString tesmo_id, XCADMappingInstance& instance);
  /// See XCADMappingPrivateTable::HasRootReference.
  bool HasRootReference();
  /// See XCADMappingPrivateTable::GetRootReference.
  HRESULT GetRootReference(XCADMappingReference& reference);
  /// See XCADMappingPrivateTable::GetContent.
  XCADMappingObjectList GetContent();
  /// See XCADMappingPrivateTable::GetInstances.
  XCADMappingInstanceList GetInstances();

 private:
  friend class XCADPrivateAccess;

  // A table on `content`, which the pointer may or may not own (XCADPrivateAccess::GetPublic).
  explicit XCADMappingTable(std::shared_ptr<XCADMappingPrivateTable> content);

  // Never null in practice; the operations still answer as for an empty table when it is.
  std::shared_ptr<XCADMappingPrivateTable> content_;
  VRNBaseUnknown owner_;
};
