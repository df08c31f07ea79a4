/*
 * Flattens a reference or an instance into one plain EntryFields value. Both overloads reach the
 * private object through XCADPrivateAccess and let FillCommon copy the six fields the two kinds
 * share; the instance overload then adds its reference identifier.
 */
#include "EntryFields.h"

#include <utility>

#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"

namespace xcadtools {
namespace {

// The getters return copies: their texts are moved into the entry, one copy each.
void FillCommon(const XCADMappingPrivateObject& content, EntryFields& entry) {
  entry.xcad_id = std::move(content.GetXCADID().Utf8());
  entry.tesmo_id = std::move(content.GetTesmoID().Utf8());
  entry.custom_data = std::move(content.GetCustomData().Utf8());
  entry.stamp = std::move(content.GetXSStamp().Utf8());
  entry.stamp_version = content.GetXSSVersion();
  entry.is_local = content.GetIsLocal();
}

}  // namespace

EntryFields Fields(const XCADMappingReference& reference) {
  EntryFields entry;
  // FillCommon leaves ref_id alone, so a reference keeps the empty string it was built with.
  FillCommon(*XCADPrivateAccess::GetPrivate(reference), entry);
  return entry;
}

EntryFields Fields(const XCADMappingInstance& instance) {
  const auto content = XCADPrivateAccess::GetPrivate(instance);
  EntryFields entry;
  FillCommon(*content, entry);
  entry.ref_id = std::move(content->GetRefID().Utf8());
  return entry;
}

}  // namespace xcadtools
