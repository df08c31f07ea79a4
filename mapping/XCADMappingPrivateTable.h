// XCADMappingPrivateTable: the content of an XCAD mapping table.
#pragma once

#include <memory>
#include <vector>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingReference.h"

/// The reference list of a table, in the order the references were added. A vector, for the
/// same reasons as XCADMappingInstanceList: references and iterators into it do not survive a
/// change of the list, the handles copied out of it do.
using XCADMappingReferenceList = std::vector<XCADMappingReference>;
/// A list of mapping-object handles (the content of a table).
using XCADMappingObjectList = std::vector<XCADMappingObject>;

/// The content of one mapping table: a format version and the ordered list of its references,
/// each with its instances. At most one reference of the list is the root (not local) as far as
/// `AddReference` can tell; when several are, the first counts.
///
/// A copy has the same version and a list of its own whose handles share the source's
/// references. A private table owned by an XCADMappingTable can also be shared by shared
/// pointer (see XCADPrivateAccess::GetPublic). Nothing here locks.
class XCAD_EXPORT XCADMappingPrivateTable
    : public std::enable_shared_from_this<XCADMappingPrivateTable> {
 public:
  /// The current version, no references.
  XCADMappingPrivateTable();
  XCADMappingPrivateTable(const XCADMappingPrivateTable&) = default;
  XCADMappingPrivateTable& operator=(const XCADMappingPrivateTable&) = default;
  virtual ~XCADMappingPrivateTable();

  /// The version new tables get: 12, or 11 when "RollBackMappingVersion" was defined when the
  /// library was loaded. Fixed for the life of the process.
  static int GetCurrentVersion();

  /// Format version of the table.
  int GetVersion() const { return version_; }
  /// Stores the version unchanged.
  XCADMappingPrivateTable& SetVersion(const int& version);

  /// The live reference list. Changes made to it directly are not checked for duplicates or
  /// for a second root reference.
  XCADMappingReferenceList& GetReferences() { return references_; }
  /// The live reference list, read only.
  const XCADMappingReferenceList& GetReferences() const { return references_; }

  /// Appends a handle sharing `reference`'s private reference: S_OK, or E_FAIL with nothing
  /// changed when a listed reference equals it (same `XCADID` or same `TesmoID`) or when it is
  /// not local and the table already has a root (E_OUTOFMEMORY when the list cannot grow).
  HRESULT AddReference(XCADMappingReference reference);
  /// Removes the first listed reference equal to `reference`, keeping the order of the others:
  /// S_OK, or E_FAIL when none is equal. The removed reference keeps its instances.
  HRESULT RemoveReference(XCADMappingReference reference);
  /// Adds `instance` to the first listed reference equal to `reference` and answers what that
  /// reference's AddInstance answers; E_FAIL when no listed reference is equal.
  HRESULT AddInstance(XCADMappingInstance& instance, XCADMappingReference reference);
  /// Removes `instance` from the first listed reference equal to `reference` and answers what
  /// that reference's RemoveInstance answers; E_FAIL when no listed reference is equal.
  HRESULT RemoveInstance(XCADMappingInstance& instance, XCADMappingReference reference);

  /// Points `reference` at the first listed reference whose `XCADID` is exactly `xcad_id`:
  /// S_OK, or E_FAIL with `reference` untouched. Instances are not searched.
  HRESULT GetReferenceFromXCADId(VRNUnicodeString xcad_id, XCADMappingReference& reference) const;
  /// Points `reference` at the first listed reference whose `TesmoID` is exactly `tesmo_id`:
  /// S_OK, or E_FAIL with `reference` untouched. Instances are not searched.
  HRESULT GetReferenceFromTesmoId(VRNUnicodeString tesmo_id, XCADMappingReference& reference) const;
  /// Points `instance` at the first instance, reference by reference, whose `XCADID` is exactly
  /// `xcad_id`: S_OK, or E_FAIL with `instance` untouched. References are not searched.
  HRESULT GetInstanceFromXCADId(VRNUnicodeString xcad_id, XCADMappingInstance& instance) const;
  /// Points `instance` at the first instance, reference by reference, whose `TesmoID` is exactly
  /// `tesmo_id`: S_OK, or E_FAIL with `instance` untouched. References are not searched.
  HRESULT GetInstanceFromTesmoId(VRNUnicodeString tesmo_id, XCADMappingInstance& instance) const;

  /// True when a listed reference is not local.
  bool HasRootReference() const;
  /// Points `reference` at the first listed reference that is not local: S_OK, or E_FAIL with
  /// `reference` untouched when there is none.
  HRESULT GetRootReference(XCADMappingReference& reference) const;

  /// New list of handles sharing the table's objects: each reference in order, followed by its
  /// instances in order.
  XCADMappingObjectList GetContent() const;
  /// New list of handles sharing the instances of all references, reference by reference. An
  /// instance held by two references is listed twice.
  XCADMappingInstanceList GetInstances() const;

 private:
  int version_;
  XCADMappingReferenceList references_;
};
