/*
 * Turns the plain fields of a table entry into an object of the JSON model, with JsonKey wrapping
 * each member name.
 */
#include "TableFields.h"

#include "VRNUnicodeString.h"

namespace xcadmap {

VRNOmxKeyString JsonKey(const char* name) { return VRNOmxKeyString(VRNUnicodeString(name)); }

VRNOmxJsonObject FieldsJson(const EntryFields& entry, bool instance) {
  VRNOmxJsonObject object;
  object.PutString(JsonKey("xCADId"), VRNUnicodeString(entry.xcad_id))
      .PutString(JsonKey("TesmoId"), VRNUnicodeString(entry.tesmo_id));
  // A reference gets no RefId member at all, not an empty one: six members against an instance's
  // seven.
  if (instance) object.PutString(JsonKey("RefId"), VRNUnicodeString(entry.ref_id));
  object.PutBoolean(JsonKey("IsLocal"), entry.is_local)
      .PutString(JsonKey("XCADSynchroStamp"), VRNUnicodeString(entry.stamp))
      .PutInteger(JsonKey("XSSVersion"), entry.stamp_version)
      .PutString(JsonKey("CustomData"), VRNUnicodeString(entry.custom_data));
  return object;
}

}  // namespace xcadmap
