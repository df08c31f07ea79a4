/*
 * Adds one more text, the reference identifier, to the base entry, storing it in the last slot of
 * the block that the base class manages. Construction, assignment and the setter all go through
 * the base class's text functions, so nothing here allocates or frees by itself.
 */
#include "XCADMappingPrivateInstance.h"

#include <utility>

XCADMappingPrivateInstance::XCADMappingPrivateInstance() = default;

XCADMappingPrivateInstance::XCADMappingPrivateInstance(VRNUnicodeString xcad_id,
                                                       VRNUnicodeString tesmo_id,
                                                       VRNUnicodeString stamp,
                                                       VRNUnicodeString ref_id,
                                                       VRNUnicodeString custom_data, bool is_local)
    : XCADMappingPrivateObject(std::move(xcad_id), std::move(tesmo_id), std::move(stamp),
                               std::move(custom_data), is_local) {
  // The base constructor leaves this slot empty, so a non-empty value makes ReplaceText build the
  // block a second time.
  ReplaceText(kRefIDText, ref_id.Utf8());
}

XCADMappingPrivateInstance::XCADMappingPrivateInstance(xcad::mapping::EntryKey key,
                                                       const xcad::mapping::EntryTexts& texts)
    : XCADMappingPrivateObject(key, texts) {}

XCADMappingPrivateInstance& XCADMappingPrivateInstance::operator=(
    const XCADMappingPrivateInstance& other) {
  // The end bound kTextCount takes in the RefID slot, which the base assignment leaves out by
  // stopping at kRefIDText.
  CopyFrom(other, kTextCount);
  return *this;
}

XCADMappingPrivateInstance& XCADMappingPrivateInstance::operator=(
    XCADMappingPrivateInstance&& other) noexcept {
  try {
    // Copies even though the source is an rvalue, so `other` keeps its texts.
    CopyFrom(other, kTextCount);
  } catch (...) {
    // Out of memory: the fields stay as they were.
  }
  return *this;
}

XCADMappingPrivateInstance::~XCADMappingPrivateInstance() = default;

XCADMappingPrivateInstance& XCADMappingPrivateInstance::SetRefID(const VRNUnicodeString& ref_id) {
  ReplaceText(kRefIDText, ref_id.Utf8());
  return *this;
}
