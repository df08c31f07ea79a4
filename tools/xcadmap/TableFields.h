// The fields of references and instances as plain UTF-8 values, for the commands that show a
// table as data (show --json, find, report).
#pragma once

#include <string>

class XCADMappingInstance;
class XCADMappingReference;

namespace xcadmap {

/// One reference or instance; `ref_id` is empty for a reference.
struct EntryFields {
  std::string xcad_id;
  std::string tesmo_id;
  std::string ref_id;
  std::string custom_data;
  std::string stamp;  // bare
  int stamp_version = 0;
  bool is_local = false;
};

EntryFields Fields(const XCADMappingReference& reference);
EntryFields Fields(const XCADMappingInstance& instance);

/// Appends the entry as a JSON object with the format's key names ("xCADId", "TesmoId",
/// "RefId" for an instance, "IsLocal", "XCADSynchroStamp" (bare), "XSSVersion", "CustomData"),
/// without a closing brace, so that a caller may add members.
void AppendFieldsJson(std::string& out, const EntryFields& entry, bool instance);

}  // namespace xcadmap
