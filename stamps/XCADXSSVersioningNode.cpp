// The stamp reader of mapping JSON nodes.
#include <string_view>
#include <utility>

#include "StatusBoundaryInternal.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxKeyString.h"
#include "XCADXSSVersioning.h"
#include "XCADXSSVersioningInternal.h"

namespace {

const VRNOmxKeyString kCEStampKey("CEStamp");
const VRNOmxKeyString kStampKey("XCADSynchroStamp");
const VRNOmxKeyString kIsSetKey("IsSetXSS");

// Reads the string member `key` into `text`; its text, or the empty text when it was not read.
std::string_view ReadStamp(const VRNOmxJsonObject& node, const VRNOmxKeyString& key,
                           VRNUnicodeString& text) {
  if (node.GetString(key, text) < 0) return {};
  return text.Utf8();
}

}  // namespace

int XCADXSSVersioning::GetStampParser(const VRNOmxJsonObject& node, VRNUnicodeString& stamp) {
  return xcad::ValueBoundary(-1, [&] {
    VRNUnicodeString ce_stamp, stored;
    const std::string_view ce_text = ReadStamp(node, kCEStampKey, ce_stamp);
    const std::string_view stored_text = ReadStamp(node, kStampKey, stored);
    // A missing or unreadable flag counts as false.
    bool is_set = false;
    node.GetBoolean(kIsSetKey, is_set);
    return xcad::stamps::ClassifyNodeStamp(ce_text, stored_text, is_set, stamp);
  });
}

VRNUnicodeString XCADXSSVersioning::GetStampWithVersion(const VRNOmxJsonObject& node) {
  VRNUnicodeString stamp;
  const int version = GetStampParser(node, stamp);
  return ComputeXSSWithVersion(std::move(stamp), version);
}
