// The fields of references and instances as plain UTF-8 values, for the commands that show a
// table as data (show --json, find, report).
#pragma once

#include <string>

#include "EntryFields.h"
#include "VRNOmxJsonObject.h"

namespace xcadmap {

using xcadtools::EntryFields;
using xcadtools::Fields;

/// The entry as a JSON object of the JSON model, with the format's key names ("xCADId",
/// "TesmoId", "RefId" for an instance, "IsLocal", "XCADSynchroStamp" (bare), "XSSVersion",
/// "CustomData"), so that a caller may add members.
VRNOmxJsonObject FieldsJson(const EntryFields& entry, bool instance);

/// A member name for the JSON model.
VRNOmxKeyString JsonKey(const char* name);

}  // namespace xcadmap
