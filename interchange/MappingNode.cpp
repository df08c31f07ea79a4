// The judging of a node's mandatory keys and the collection of a document node's members.
#include "MappingNodeInternal.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xcad::interchange::reader {

// Logs every key of `record` whose read failed, in key order; false when there is one.
bool JudgeMandatoryRecord(const XCADMappingParser::MandatoryRecord& record) {
  bool all = true;
  for (const auto& [key, status] : record) {
    if (FAILED(status)) {
      xcad::diagnostics::LogRefusal(key, VRNUnicodeString(kUnvaluatedLabel));
      all = false;
    }
  }
  return all;
}

// What is wrong with a node that BuildReference or BuildInstance refused: its missing
// mandatory keys (in the order of the mandatory-key record), or its missing stamp.
Predicate ExplainNode(const Fields& fields, const Rules& rules, bool instance) {
  std::string_view text;
  bool flag = false;
  std::vector<std::string_view> missing;
  bool absent = false;
  auto need_text = [&](const FieldValue& value, std::string_view key) {
    if (AsString(value, text)) return;
    missing.push_back(key);
    absent = absent || value.kind == FieldValue::kAbsent;
  };
  auto need_flag = [&](const FieldValue& value, std::string_view key) {
    if (AsBool(value, flag)) return;
    missing.push_back(key);
    absent = absent || value.kind == FieldValue::kAbsent;
  };
  need_text(fields.xcad_id, kXCADId);
  need_text(fields.tesmo_id, kTesmoId);
  if (instance) need_text(fields.ref_id, kRefId);
  need_flag(fields.is_local, kIsLocal);
  if (instance ? rules.instance_set_flag : rules.reference_set_flag) {
    need_flag(fields.is_set, kIsSetXSS);
  }
  if (instance ? rules.instance_stamp : rules.reference_stamp) need_text(fields.stamp, kStamp);
  if (missing.empty()) return {kNoStamp, XCADMappingReadCause::kMissingKey};
  return {MissingKeysReason(std::move(missing)),
          absent ? XCADMappingReadCause::kMissingKey : XCADMappingReadCause::kWrongType};
}

}  // namespace xcad::interchange::reader
