// XCADMappingPrivateReference: the data of one reference of a mapping table, with its instances.
#pragma once

#include <vector>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateObject.h"

/// The instance list of a reference. A vector: the list is walked and appended to far more
/// often than it is changed in the middle, and the JSON reader appends to it directly. Like any
/// vector, appending may move the elements, so references and iterators into it do not survive
/// a change of the list; the handles copied out of it do.
using XCADMappingInstanceList = std::vector<XCADMappingInstance>;

/// A mapping entry for a reference: the object fields plus the ordered list of its instances,
/// each a handle that shares its private instance. `AddInstance` admits no instance equal
/// (same `XCADID` or same `TesmoID`) to one already listed.
///
/// A copy has the same object fields and a list of its own whose handles share the source's
/// instances: a later change of one list does not touch the other, while a change of a listed
/// instance is seen through both.
class XCAD_EXPORT XCADMappingPrivateReference : public XCADMappingPrivateObject {
 public:
  /// All defaults, no instances.
  XCADMappingPrivateReference();
  /// The object fields as XCADMappingPrivateObject's five-value constructor sets them; no
  /// instances.
  XCADMappingPrivateReference(VRNUnicodeString xcad_id, VRNUnicodeString tesmo_id,
                              VRNUnicodeString stamp, VRNUnicodeString custom_data, bool is_local);

  /// The texts and flags of `texts` (see XCADMappingPrivateObject); no instances.
  XCADMappingPrivateReference(xcad::mapping::EntryKey key, const xcad::mapping::EntryTexts& texts);

  XCADMappingPrivateReference(const XCADMappingPrivateReference&) = default;
  XCADMappingPrivateReference(XCADMappingPrivateReference&&) noexcept = default;
  XCADMappingPrivateReference& operator=(const XCADMappingPrivateReference&) = default;
  XCADMappingPrivateReference& operator=(XCADMappingPrivateReference&&) noexcept = default;
  ~XCADMappingPrivateReference() override;

  /// Appends a handle sharing `instance`'s private instance: S_OK, or E_FAIL with the list
  /// unchanged when an element equals `instance` (E_OUTOFMEMORY when the list cannot grow).
  HRESULT AddInstance(XCADMappingInstance instance);
  /// Removes the first element equal to `instance` (same `XCADID` or same `TesmoID`, not
  /// necessarily the same private instance), keeping the order of the others: S_OK, or E_FAIL
  /// when no element is equal.
  HRESULT RemoveInstance(XCADMappingInstance instance);
  /// The live instance list. Changes made to it directly are not checked for duplicates.
  XCADMappingInstanceList& GetInstances() { return instances_; }
  /// The live instance list, read only.
  const XCADMappingInstanceList& GetInstances() const { return instances_; }

 private:
  XCADMappingInstanceList instances_;
};
