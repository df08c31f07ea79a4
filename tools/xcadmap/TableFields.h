// The fields of references and instances as plain UTF-8 values, for the commands that show a
// table as data (show --json, find, report).
#pragma once

#include <string>

#include "EntryFields.h"

namespace xcadmap {

using xcadtools::EntryFields;
using xcadtools::Fields;

/// Appends the entry as a JSON object with the format's key names ("xCADId", "TesmoId",
/// "RefId" for an instance, "IsLocal", "XCADSynchroStamp" (bare), "XSSVersion", "CustomData"),
/// without a closing brace, so that a caller may add members.
void AppendFieldsJson(std::string& out, const EntryFields& entry, bool instance);

}  // namespace xcadmap
