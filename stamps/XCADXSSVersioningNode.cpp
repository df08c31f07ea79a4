// The stamp reader of mapping JSON nodes.
#include <new>
#include <utility>

#include "VRNOmxJsonObject.h"
#include "VRNOmxKeyString.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"

namespace {

const VRNOmxKeyString kCEStampKey("CEStamp");
const VRNOmxKeyString kStampKey("XCADSynchroStamp");
const VRNOmxKeyString kIsSetKey("IsSetXSS");

// Reads the string member `key` into `text`; true when it was read and is not empty.
bool ReadStamp(const VRNOmxJsonObject& node, const VRNOmxKeyString& key, VRNUnicodeString& text) {
  return node.GetString(key, text) >= 0 && !text.IsEmpty();
}

}  // namespace

int XCADXSSVersioning::GetStampParser(const VRNOmxJsonObject& node, VRNUnicodeString& stamp) {
  try {
    VRNUnicodeString ce_stamp;
    const bool has_ce_stamp = ReadStamp(node, kCEStampKey, ce_stamp);
    VRNUnicodeString stored;
    const bool has_stamp = ReadStamp(node, kStampKey, stored);

    // The stamp derived from the CE stamp (from the empty text when there is none); it stays
    // empty when the derivation fails.
    VRNUnicodeString derived_form;
    XCADSynchroStampServices::GetXSSFromCES(ce_stamp, derived_form);
    VRNUnicodeString derived = GetXSSFromXSSWithVersion(derived_form);

    if (!has_ce_stamp && !has_stamp) return -1;
    if (!has_stamp) {
      stamp = std::move(derived);
      return 0;
    }
    VRNUnicodeString bare = GetXSSFromXSSWithVersion(stored);
    const int version = GetXSSVersion(stored);
    if (version >= 0) {
      stamp = std::move(bare);
      return version;
    }
    // An unversioned stamp, as older mapping texts hold: version 0 when it is the CE-derived
    // one, else 2 or 1 by "IsSetXSS" (a missing or unreadable flag counts as false).
    if (bare == derived) {
      stamp = std::move(bare);
      return 0;
    }
    bool is_set = false;
    node.GetBoolean(kIsSetKey, is_set);
    stamp = std::move(bare);
    return is_set ? 2 : 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

VRNUnicodeString XCADXSSVersioning::GetStampWithVersion(const VRNOmxJsonObject& node) {
  VRNUnicodeString stamp;
  const int version = GetStampParser(node, stamp);
  return ComputeXSSWithVersion(std::move(stamp), version);
}
