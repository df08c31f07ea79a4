#include "TableFields.h"

#include "Text.h"

namespace xcadmap {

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
