// The nodes of a mapping text as the readers see them: the keys of the format, the keys that
// each version requires (Rules), the members of a reference or instance node that the readers
// look at (Fields), and how the mandatory ones are judged and a stamp is worked out. What runs
// once per element read stays inline here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MappingJsonInternal.h"
#include "MappingReadDetailInternal.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingParser.h"
#include "XCADXSSVersioningInternal.h"

namespace xcad::interchange::reader {

inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kReferences = "References";
inline constexpr std::string_view kRefInstances = "RefInstances";
inline constexpr std::string_view kInstances = "Instances";
inline constexpr std::string_view kXCADId = "xCADId";
inline constexpr std::string_view kTesmoId = "TesmoId";
inline constexpr std::string_view kRefId = "RefId";
inline constexpr std::string_view kIsLocal = "IsLocal";
inline constexpr std::string_view kIsSetXSS = "IsSetXSS";
inline constexpr std::string_view kStamp = "XCADSynchroStamp";
inline constexpr std::string_view kCEStamp = "CEStamp";
inline constexpr std::string_view kCustomData = "CustomData";
inline constexpr std::string_view kNull = "null";

// The keys that a format version requires on its references and instances, besides "xCADId",
// "TesmoId", "IsLocal" (and "RefId" on instances), which every version from 7 on requires.
struct Rules {
  bool reference_stamp;     // "XCADSynchroStamp" on references
  bool reference_set_flag;  // "IsSetXSS" on references
  bool instance_stamp;      // "XCADSynchroStamp" on instances
  bool instance_set_flag;   // "IsSetXSS" on instances
  bool log_instance_problem;
};

inline constexpr Rules kRulesV7{false, false, false, false, true};
inline constexpr Rules kRulesV8{false, false, false, false, false};
inline constexpr Rules kRulesV9{false, true, false, false, false};
inline constexpr Rules kRulesV10{false, true, false, true, false};
inline constexpr Rules kRulesV11{true, false, true, false, false};

// The rules of a version from 7 to 12 (11 and 12 share theirs).
constexpr Rules RulesOf(int version) {
  switch (version) {
    case 7:
      return kRulesV7;
    case 8:
      return kRulesV8;
    case 9:
      return kRulesV9;
    case 10:
      return kRulesV10;
    default:
      return kRulesV11;
  }
}

// Logs a line that says why a read refused its text.
inline void Log(const char* message, const char* label = "") {
  xcad::diagnostics::LogRefusal(VRNUnicodeString(message), VRNUnicodeString(label));
}

inline VRNUnicodeString Text(std::string_view text) { return VRNUnicodeString(text); }

// Logs every key of `record` whose read failed, in key order; false when there is one.
bool JudgeMandatoryRecord(const XCADMappingParser::MandatoryRecord& record);

// One mandatory key and whether its typed read succeeded.
struct KeyRead {
  std::string_view key;
  bool valued;
};

inline constexpr char kUnvaluatedLabel[] = "UNVALUATED MANDATORY FIELD";

// A log line held back until it may be written (see TableHandler): the name of a missing
// mandatory key, or the line of a reference whose instances were refused.
struct HeldLine {
  VRNUnicodeString message;
  const char* label;
};
using HeldLines = std::vector<HeldLine>;

// Logs a line, or holds it in `held` when given.
inline void LogOrHold(HeldLines* held, const char* message, const char* label = "") {
  if (held != nullptr) {
    held->push_back({VRNUnicodeString(message), label});
  } else {
    Log(message, label);
  }
}

// Judges the reads of one node's mandatory keys as GotAllMandatoryAttrs does, building the
// record (and so its log lines) only when a key is missing. The lines go to `held` instead of
// the logger when it is given.
template <std::size_t N>
bool AllValued(const KeyRead (&reads)[N], std::size_t count, HeldLines* held = nullptr) {
  if (count > N) count = N;
  bool all = true;
  for (std::size_t i = 0; i < count; ++i) all = all && reads[i].valued;
  if (all) return true;
  XCADMappingParser::MandatoryRecord record;
  for (std::size_t i = 0; i < count; ++i) {
    record[Text(reads[i].key)] = reads[i].valued ? S_OK : kJsonReadFailure;
  }
  if (held == nullptr) return JudgeMandatoryRecord(record);
  for (const auto& [key, status] : record) {
    if (FAILED(status)) held->push_back({key, kUnvaluatedLabel});
  }
  return false;
}

// One member of a node as a typed read sees it: absent, a string, a boolean, or another value.
struct FieldValue {
  enum Kind : std::uint8_t { kAbsent, kString, kBool, kOther };
  Kind kind = kAbsent;
  // The value, for a kString (`text`) or kBool (`flag`) kind only.
  std::string_view text;
  bool flag = false;
};

// The members of a reference or instance node that the readers look at: the first member of
// each name, as the JSON model's typed reads find it.
struct Fields {
  FieldValue xcad_id, tesmo_id, ref_id, is_local, is_set, stamp, ce_stamp, custom_data;
  // The first "Instances" member (kOther when there is one).
  FieldValue instances;

  // Forgets every field, as a new Fields would hold them: only the kinds are reset, the texts
  // and flags being read only through their kind (AsString, AsBool). Run for every node read,
  // it stores nine bytes where a new Fields would copy its whole size.
  void Clear() {
    for (FieldValue* field : All()) field->kind = FieldValue::kAbsent;
  }
  std::array<FieldValue*, 9> All() {
    return {&xcad_id, &tesmo_id, &ref_id,      &is_local, &is_set,
            &stamp,   &ce_stamp, &custom_data, &instances};
  }
};
static_assert(sizeof(Fields) == 9 * sizeof(FieldValue), "Fields::All lists every field");

inline bool Named(const char* name, std::string_view key) {
  return std::memcmp(name, key.data(), key.size()) == 0;
}

// The field of `fields` that a member named `name` fills, or null for the other members.
inline FieldValue* Slot(Fields& fields, const char* name, std::size_t length) {
  switch (length) {
    case 5:
      return Named(name, kRefId) ? &fields.ref_id : nullptr;
    case 6:
      return Named(name, kXCADId) ? &fields.xcad_id : nullptr;
    case 7:
      if (Named(name, kTesmoId)) return &fields.tesmo_id;
      if (Named(name, kIsLocal)) return &fields.is_local;
      if (Named(name, kCEStamp)) return &fields.ce_stamp;
      return nullptr;
    case 8:
      return Named(name, kIsSetXSS) ? &fields.is_set : nullptr;
    case 9:
      return Named(name, kInstances) ? &fields.instances : nullptr;
    case 10:
      return Named(name, kCustomData) ? &fields.custom_data : nullptr;
    case 16:
      return Named(name, kStamp) ? &fields.stamp : nullptr;
    default:
      return nullptr;
  }
}

// Typed reads of a field, with the results of the JSON model's reads.
inline bool AsString(const FieldValue& value, std::string_view& text) {
  if (value.kind != FieldValue::kString) return false;
  text = value.text;
  return true;
}

inline bool AsBool(const FieldValue& value, bool& flag) {
  if (value.kind != FieldValue::kBool) return false;
  flag = value.flag;
  return true;
}

// The stamp and stamp version of a node (see XCADXSSVersioning::GetStampParser): -1, the stamp
// untouched, when the node holds neither stamp.
inline int StampOf(const Fields& fields, std::string_view& stamp, VRNUnicodeString& storage) {
  std::string_view ce_stamp, stored;
  bool is_set = false;
  AsString(fields.ce_stamp, ce_stamp);
  AsString(fields.stamp, stored);
  AsBool(fields.is_set, is_set);
  const int version = xcad::stamps::ClassifyNodeStamp(ce_stamp, stored, is_set, stamp, storage);
  // An element is built from the bare stamp as a value constructor builds it, and the
  // constructor's stamp setting takes off a prefix that the bare stamp still carries
  // ("V3:V2:abc" stores "abc"); the version worked out above then replaces the constructor's.
  // Every reader of these texts stores the same stamp, so stamp comparisons agree across them.
  if (version >= 0) stamp = xcad::stamps::WithoutStampPrefix(stamp);
  return version;
}

inline std::string_view View(const VRNUnicodeString& text) { return text.Utf8(); }
inline std::string_view View(std::string_view text) { return text; }

inline constexpr char kNoStamp[] =
    "has no stamp: \"XCADSynchroStamp\" and \"CEStamp\" are both missing or empty";

// What is wrong with a node that BuildReference or BuildInstance refused: its missing
// mandatory keys (in the order of the mandatory-key record), or its missing stamp. The kind is
// a wrong type when every key it lacks is there with a value of another type.
Predicate ExplainNode(const Fields& fields, const Rules& rules, bool instance);

// "lacks the mandatory key(s) ..." for the unread keys of `reads`.
template <std::size_t N>
std::string MissingKeys(const KeyRead (&reads)[N]) {
  std::vector<std::string_view> missing;
  for (const KeyRead& read : reads) {
    if (!read.valued) missing.push_back(read.key);
  }
  return MissingKeysReason(std::move(missing));
}

}  // namespace xcad::interchange::reader
