// Tesmo identifiers from PLM identifiers.
#pragma once

#include "VRNPLMID_Simple.h"
#include "VRNUnicodeString.h"

namespace xcad::mapping {

/// The text form of `plm_id`'s logical identifier. The status of GetLogicalId is not looked at:
/// when it fails, the result is the text form of the empty identifier handed to it.
inline VRNUnicodeString TesmoIdFromPLMId(const VRNPLMID_Simple& plm_id) {
  VRNPLMID_Any logical_id;
  plm_id.GetLogicalId(logical_id);
  return logical_id.ToString();
}

}  // namespace xcad::mapping
