#include "TableFields.h"

#include "Text.h"
#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"

namespace xcadmap {
namespace {

template <typename Private>
void FillCommon(const Private& content, EntryFields& entry) {
  entry.xcad_id = content.GetXCADID().Utf8();
  entry.tesmo_id = content.GetTesmoID().Utf8();
  entry.custom_data = content.GetCustomData().Utf8();
  entry.stamp = content.GetXSStamp().Utf8();
  entry.stamp_version = content.GetXSSVersion();
  entry.is_local = content.GetIsLocal();
}

}  // namespace

EntryFields Fields(const XCADMappingReference& reference) {
  EntryFields entry;
  FillCommon(*XCADPrivateAccess::GetPrivate(reference), entry);
  return entry;
}

EntryFields Fields(const XCADMappingInstance& instance) {
  const auto content = XCADPrivateAccess::GetPrivate(instance);
  EntryFields entry;
  FillCommon(*content, entry);
  entry.ref_id = content->GetRefID().Utf8();
  return entry;
}

void AppendFieldsJson(std::string& out, const EntryFields& entry, bool instance) {
  out += "{\"xCADId\": ";
  AppendJsonQuoted(out, entry.xcad_id);
  out += ", \"TesmoId\": ";
  AppendJsonQuoted(out, entry.tesmo_id);
  if (instance) {
    out += ", \"RefId\": ";
    AppendJsonQuoted(out, entry.ref_id);
  }
  out += entry.is_local ? ", \"IsLocal\": true" : ", \"IsLocal\": false";
  out += ", \"XCADSynchroStamp\": ";
  AppendJsonQuoted(out, entry.stamp);
  out += ", \"XSSVersion\": " + std::to_string(entry.stamp_version);
  out += ", \"CustomData\": ";
  AppendJsonQuoted(out, entry.custom_data);
}

}  // namespace xcadmap
