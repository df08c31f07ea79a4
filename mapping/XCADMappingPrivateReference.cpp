/*
 * Adds an ordered instance list to the base entry, with a linear search by handle equality
 * guarding additions and choosing what to remove.
 */
#include "XCADMappingPrivateReference.h"

#include <algorithm>
#include <utility>
#include "StatusBoundaryInternal.h"

XCADMappingPrivateReference::XCADMappingPrivateReference() = default;

XCADMappingPrivateReference::XCADMappingPrivateReference(VRNUnicodeString xcad_id,
                                                         VRNUnicodeString tesmo_id,
                                                         VRNUnicodeString stamp,
                                                         VRNUnicodeString custom_data,
                                                         bool is_local)
    : XCADMappingPrivateObject(std::move(xcad_id), std::move(tesmo_id), std::move(stamp),
                               std::move(custom_data), is_local) {}

XCADMappingPrivateReference::XCADMappingPrivateReference(xcad::mapping::EntryKey key,
                                                         const xcad::mapping::EntryTexts& texts)
    : XCADMappingPrivateObject(key, texts) {}

XCADMappingPrivateReference::~XCADMappingPrivateReference() = default;

HRESULT XCADMappingPrivateReference::AddInstance(XCADMappingInstance instance) {
  for (const XCADMappingInstance& listed : instances_) {
    // One matching identifier is enough, so two instances that both have an empty TesmoID count as
    // equal even when their XCADID differ.
    if (listed == instance) return E_FAIL;
  }
  // Growing the vector may throw, and the boundary turns that into a status for the caller.
  return xcad::StatusBoundary([&] { instances_.push_back(std::move(instance)); });
}

HRESULT XCADMappingPrivateReference::RemoveInstance(XCADMappingInstance instance) {
  const auto found = std::find(instances_.begin(), instances_.end(), instance);
  if (found == instances_.end()) return E_FAIL;
  // Erasing shifts the later handles down by assignment, which relies on the instance handle's
  // assignment sharing its private object rather than copying fields.
  instances_.erase(found);
  return S_OK;
}
