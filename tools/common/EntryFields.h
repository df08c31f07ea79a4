// The fields of references and instances as plain UTF-8 values, each read once: for the tools
// that show or compare tables as data.
#pragma once

#include <string>

class XCADMappingInstance;
class XCADMappingReference;

namespace xcadtools {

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

/// The fields of `reference` (copies: the entry does not follow later changes).
EntryFields Fields(const XCADMappingReference& reference);
/// The fields of `instance` (copies), its reference identifier included.
EntryFields Fields(const XCADMappingInstance& instance);

}  // namespace xcadtools
