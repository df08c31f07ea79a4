// The mapping JSON reader: versions 11 and 12 (the current format), the legacy versions 6 to 10,
// and the entry that opens an envelope, loads the text and dispatches by version.
//
// Versions 7 to 12 are read by one handler of JSON events (TableHandler), fed by the parser or
// by a document. The reader keeps its own sets of the identifiers in use, so that reading is
// linear in the size of the text. It refuses exactly what XCADMappingTable::AddReference and
// XCADMappingReference::AddInstance refuse, and appends to the live lists itself.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MappingEnvelopeInternal.h"
#include "MappingIdIndexInternal.h"
#include "MappingJsonInternal.h"
#include "MappingReaderInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNOmxJsonInternal.h"
#include "VRNBaseUnknown.h"
#include "rapidjson/error/en.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"
#include "XCADXSSVersioningInternal.h"

namespace xcad::interchange {
namespace {

using xcad::mapping::FieldAccess;

constexpr std::string_view kVersion = "version";
constexpr std::string_view kReferences = "References";
constexpr std::string_view kRefInstances = "RefInstances";
constexpr std::string_view kInstances = "Instances";
constexpr std::string_view kXCADId = "xCADId";
constexpr std::string_view kTesmoId = "TesmoId";
constexpr std::string_view kRefId = "RefId";
constexpr std::string_view kIsLocal = "IsLocal";
constexpr std::string_view kIsSetXSS = "IsSetXSS";
constexpr std::string_view kStamp = "XCADSynchroStamp";
constexpr std::string_view kCEStamp = "CEStamp";
constexpr std::string_view kCustomData = "CustomData";
constexpr std::string_view kNull = "null";

// The keys that a format version requires on its references and instances, besides "xCADId",
// "TesmoId", "IsLocal" (and "RefId" on instances), which every version from 7 on requires.
struct Rules {
  bool reference_stamp;     // "XCADSynchroStamp" on references
  bool reference_set_flag;  // "IsSetXSS" on references
  bool instance_stamp;      // "XCADSynchroStamp" on instances
  bool instance_set_flag;   // "IsSetXSS" on instances
  bool log_instance_problem;
};

constexpr Rules kRulesV7{false, false, false, false, true};
constexpr Rules kRulesV8{false, false, false, false, false};
constexpr Rules kRulesV9{false, true, false, false, false};
constexpr Rules kRulesV10{false, true, false, true, false};
constexpr Rules kRulesV11{true, false, true, false, false};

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

void Log(const char* message, const char* label = "") {
  XCADLogger::log(VRNUnicodeString(message), VRNUnicodeString(label));
}

VRNUnicodeString Text(std::string_view text) { return VRNUnicodeString(text); }

}  // namespace

// Logs every key of `record` whose read failed, in key order; false when there is one.
bool JudgeMandatoryRecord(const XCADMappingParser::MandatoryRecord& record) {
  bool all = true;
  for (const auto& [key, status] : record) {
    if (FAILED(status)) {
      XCADLogger::log(key, VRNUnicodeString("UNVALUATED MANDATORY FIELD"));
      all = false;
    }
  }
  return all;
}

namespace {

// One mandatory key and whether its typed read succeeded.
struct KeyRead {
  std::string_view key;
  bool valued;
};

// The log lines of an element held back until they may be written (see TableHandler): the
// names of its missing mandatory keys, in key order.
using HeldLines = std::vector<VRNUnicodeString>;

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
    if (FAILED(status)) held->push_back(key);
  }
  return false;
}

// One member of a node as a typed read sees it: absent, a string, a boolean, or another value.
struct FieldValue {
  enum Kind : std::uint8_t { kAbsent, kString, kBool, kOther };
  Kind kind = kAbsent;
  std::string_view text;  // NUL-terminated where it is stored
  bool flag = false;
};

// The members of a reference or instance node that the readers look at: the first member of
// each name, as the JSON model's typed reads find it.
struct Fields {
  FieldValue xcad_id, tesmo_id, ref_id, is_local, is_set, stamp, ce_stamp, custom_data;
  // The first "Instances" member (kOther when there is one).
  FieldValue instances;
};

bool Named(const char* name, std::string_view key) {
  return std::memcmp(name, key.data(), key.size()) == 0;
}

// The field of `fields` that a member named `name` fills, or null for the other members.
FieldValue* Slot(Fields& fields, const char* name, std::size_t length) {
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

// Fills `fields` from a node of a version-6 document, in one pass over its members.
void Collect(const JsonValue& node, Fields& fields) {
  if (!node.IsObject()) return;
  for (auto it = node.MemberBegin(), end = node.MemberEnd(); it != end; ++it) {
    FieldValue* slot = Slot(fields, it->name.GetString(), it->name.GetStringLength());
    if (slot == nullptr || slot->kind != FieldValue::kAbsent) continue;
    const JsonValue& value = it->value;
    if (value.IsString()) {
      slot->kind = FieldValue::kString;
      slot->text = std::string_view(value.GetString(), value.GetStringLength());
    } else if (value.IsBool()) {
      slot->kind = FieldValue::kBool;
      slot->flag = value.GetBool();
    } else {
      slot->kind = FieldValue::kOther;
    }
  }
}

// Typed reads of a field, with the results of the JSON model's reads.
bool AsString(const FieldValue& value, std::string_view& text) {
  if (value.kind != FieldValue::kString) return false;
  text = value.text;
  return true;
}

bool AsBool(const FieldValue& value, bool& flag) {
  if (value.kind != FieldValue::kBool) return false;
  flag = value.flag;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The stamp and stamp version of a node (see XCADXSSVersioning::GetStampParser): -1, the stamp
// untouched, when the node holds neither stamp.
int StampOf(const Fields& fields, VRNUnicodeString& stamp) {
  std::string_view ce_stamp, stored;
  bool is_set = false;
  AsString(fields.ce_stamp, ce_stamp);
  AsString(fields.stamp, stored);
  AsBool(fields.is_set, is_set);
  return xcad::stamps::ClassifyNodeStamp(ce_stamp, stored, is_set, stamp);
}

std::string_view View(const VRNUnicodeString& text) { return text.Utf8(); }

const char kNoStamp[] =
    "has no stamp: \"XCADSynchroStamp\" and \"CEStamp\" are both missing or empty";

// What is wrong with a node that BuildReference or BuildInstance refused: its missing
// mandatory keys (in the order of the mandatory-key record), or its missing stamp.
std::string ExplainNode(const Fields& fields, const Rules& rules, bool instance) {
  std::string_view text;
  bool flag = false;
  std::vector<std::string_view> missing;
  auto need_text = [&](const FieldValue& value, std::string_view key) {
    if (!AsString(value, text)) missing.push_back(key);
  };
  auto need_flag = [&](const FieldValue& value, std::string_view key) {
    if (!AsBool(value, flag)) missing.push_back(key);
  };
  need_text(fields.xcad_id, kXCADId);
  need_text(fields.tesmo_id, kTesmoId);
  if (instance) need_text(fields.ref_id, kRefId);
  need_flag(fields.is_local, kIsLocal);
  if (instance ? rules.instance_set_flag : rules.reference_set_flag) {
    need_flag(fields.is_set, kIsSetXSS);
  }
  if (instance ? rules.instance_stamp : rules.reference_stamp) need_text(fields.stamp, kStamp);
  return missing.empty() ? kNoStamp : MissingKeysReason(std::move(missing));
}

// Room made up front for the elements of an array about to be read. A hostile text can hold
// millions of tiny elements that are refused at once: past this many, the lists and sets grow
// with what is really accepted.
std::size_t Expected(std::size_t elements) { return std::min<std::size_t>(elements, 4096); }

// The identifiers of entry `e` of a list being filled: the first `head_size` entries are those
// of `head` (the list held before the read, when the new ones are staged), the others those of
// `tail`.
template <typename List>
struct ListTexts {
  const List* head;
  std::size_t head_size;
  const List* tail;

  const XCADMappingPrivateObject& At(std::uint32_t e) const {
    return FieldAccess::Object(e < head_size ? (*head)[e] : (*tail)[e - head_size]);
  }
  std::string_view XCADID(std::uint32_t e) const { return View(FieldAccess::XCADID(At(e))); }
  std::string_view TesmoID(std::uint32_t e) const { return View(FieldAccess::TesmoID(At(e))); }
};

template <typename List>
void Grow(List& list, std::size_t extra) {
  extra = Expected(extra);
  if (list.capacity() < list.size() + extra) {
    list.reserve(std::max(list.size() + extra, list.size() * 3 / 2));
  }
}

// The duplicate rule of one reference's instance list. Most references list a few instances:
// their lists are walked, which touches memory the reader has just written. A list that grows
// past kWalkedInstances gets an index of its identifiers, so that long lists stay linear.
class InstanceChecker {
 public:
  static constexpr std::size_t kWalkedInstances = 16;

  // Forgets the list it was checking.
  void Reset() { index_.reset(); }

  // True when an instance with these identifiers may join `list` (it is then counted as
  // added); false when one of them is in use.
  bool Admit(const XCADMappingInstanceList& list, std::string_view xcad_id,
             std::string_view tesmo_id) {
    if (!index_) {
      if (list.size() < kWalkedInstances) {
        for (const XCADMappingInstance& instance : list) {
          const XCADMappingPrivateObject& object = FieldAccess::Object(instance);
          if (View(FieldAccess::XCADID(object)) == xcad_id ||
              View(FieldAccess::TesmoID(object)) == tesmo_id) {
            return false;
          }
        }
        return true;
      }
      index_.emplace(Texts{&list, 0, &list});
      index_->Reserve(list.size() * 2);
      for (std::size_t i = 0; i < list.size(); ++i) index_->Insert(static_cast<std::uint32_t>(i));
    }
    return index_->TryInsert(xcad_id, tesmo_id, static_cast<std::uint32_t>(list.size()));
  }

 private:
  using Texts = ListTexts<XCADMappingInstanceList>;
  std::optional<PairIndex<Texts>> index_;
};

// Appends `instance` to `list` unless its identifiers are in use; false when refused.
bool AppendInstance(std::shared_ptr<XCADMappingPrivateInstance>&& instance,
                    XCADMappingInstanceList& list, InstanceChecker& checker) {
  if (!checker.Admit(list, View(FieldAccess::XCADID(*instance)),
                     View(FieldAccess::TesmoID(*instance)))) {
    return false;
  }
  FieldAccess::Append(list, std::move(instance));
  return true;
}

// The reference list of a table being filled, with the identifiers in use and whether a root
// reference (IsLocal false) is there: the references the table held before the read count.
class TableWriter {
 public:
  // References are appended to `staging` when given (the caller moves them into the table
  // later), else to the table's list.
  TableWriter(XCADMappingTable& table, std::size_t extra,
              XCADMappingReferenceList* staging = nullptr)
      : list_(table.GetReferences()),
        target_(staging != nullptr ? *staging : list_),
        head_size_(staging != nullptr ? table.GetReferences().size() : 0),
        index_(Texts{&table.GetReferences(), head_size_, &target_}) {
    const XCADMappingReferenceList& list = table.GetReferences();
    index_.Reserve(list.size() + Expected(extra));
    for (std::size_t i = 0; i < list.size(); ++i) {
      index_.Insert(static_cast<std::uint32_t>(i));
      has_root_ = has_root_ || !FieldAccess::Object(list[i]).GetIsLocal();
    }
    Grow(target_, extra);
  }

  // Appends `reference` unless the table refuses it; false when refused.
  bool Append(std::shared_ptr<XCADMappingPrivateReference>&& reference) {
    const XCADMappingPrivateObject& object = *reference;
    const bool is_root = !object.GetIsLocal();
    if (has_root_ && is_root) return false;
    const auto entry = static_cast<std::uint32_t>(head_size_ + target_.size());
    if (!index_.TryInsert(View(FieldAccess::XCADID(object)), View(FieldAccess::TesmoID(object)),
                          entry)) {
      return false;
    }
    FieldAccess::Append(target_, std::move(reference));
    has_root_ = has_root_ || is_root;
    return true;
  }

  // Why Append refused `reference`, naming the reference it clashes with.
  std::string Explain(const XCADMappingPrivateReference& reference) const {
    // Only on a refusal: a handle on a copy serves to name the clash.
    return ExplainReferenceClash(XCADPrivateAccess::GetPublic(reference), list_,
                                 &target_ != &list_ ? &target_ : nullptr);
  }

 private:
  using Texts = ListTexts<XCADMappingReferenceList>;
  XCADMappingReferenceList& list_;
  XCADMappingReferenceList& target_;
  std::size_t head_size_;
  PairIndex<Texts> index_;
  bool has_root_ = false;
};

// The instance a node describes: E_FAIL when a mandatory key is missing or it has no stamp.
HRESULT BuildInstance(const Fields& fields, const Rules& rules,
                      std::shared_ptr<XCADMappingPrivateInstance>& out, HeldLines* held) {
  std::string_view xcad_id, tesmo_id, ref_id, stored;
  bool is_local = false;
  bool is_set = false;
  KeyRead reads[6];
  std::size_t count = 0;
  reads[count++] = {kXCADId, AsString(fields.xcad_id, xcad_id)};
  reads[count++] = {kTesmoId, AsString(fields.tesmo_id, tesmo_id)};
  reads[count++] = {kRefId, AsString(fields.ref_id, ref_id)};
  reads[count++] = {kIsLocal, AsBool(fields.is_local, is_local)};
  if (rules.instance_set_flag) reads[count++] = {kIsSetXSS, AsBool(fields.is_set, is_set)};
  if (rules.instance_stamp) reads[count++] = {kStamp, AsString(fields.stamp, stored)};
  if (!AllValued(reads, count, held)) return E_FAIL;
  VRNUnicodeString stamp;
  const int version = StampOf(fields, stamp);
  if (version < 0) return E_FAIL;
  std::string_view custom_data = kNull;
  AsString(fields.custom_data, custom_data);
  // The stamp is classified already: it is stored as it is, with its version.
  out = FieldAccess::NewPrivateInstance(Text(xcad_id), Text(tesmo_id), std::move(stamp), version,
                                        Text(ref_id), Text(custom_data), is_local);
  return S_OK;
}

// The reference a node describes, without its instances: E_FAIL when a mandatory key is
// missing or it has no stamp.
HRESULT BuildReference(const Fields& fields, const Rules& rules,
                       std::shared_ptr<XCADMappingPrivateReference>& out) {
  std::string_view xcad_id, tesmo_id, stored;
  bool is_local = false;
  bool is_set = false;
  KeyRead reads[5];
  std::size_t count = 0;
  reads[count++] = {kXCADId, AsString(fields.xcad_id, xcad_id)};
  reads[count++] = {kTesmoId, AsString(fields.tesmo_id, tesmo_id)};
  reads[count++] = {kIsLocal, AsBool(fields.is_local, is_local)};
  if (rules.reference_set_flag) reads[count++] = {kIsSetXSS, AsBool(fields.is_set, is_set)};
  if (rules.reference_stamp) reads[count++] = {kStamp, AsString(fields.stamp, stored)};
  if (!AllValued(reads, count)) return E_FAIL;
  VRNUnicodeString stamp;
  const int version = StampOf(fields, stamp);
  if (version < 0) return E_FAIL;
  std::string_view custom_data = kNull;
  AsString(fields.custom_data, custom_data);
  out = FieldAccess::NewPrivateReference(Text(xcad_id), Text(tesmo_id), std::move(stamp), version,
                                         Text(custom_data), is_local);
  return S_OK;
}

// The end of reading a reference: its instances (read into it), then the table's refusal rules.
HRESULT FinishReference(std::shared_ptr<XCADMappingPrivateReference>&& reference, HRESULT instances,
                        const Rules& rules, TableWriter& writer) {
  if (FAILED(instances)) {
    if (rules.log_instance_problem) Log("PROBLEM PARSING INSTANCES");
    return instances;
  }
  return writer.Append(std::move(reference)) ? S_OK : E_FAIL;
}

// The member names of an object in ascending order, each once, with the first member of that
// name (the order in which the JSON model lists an object's keys).
std::vector<std::pair<std::string_view, const JsonValue*>> SortedMembers(const JsonValue& object) {
  std::vector<std::pair<std::string_view, const JsonValue*>> members;
  members.reserve(object.MemberCount());
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    members.emplace_back(std::string_view(it->name.GetString(), it->name.GetStringLength()),
                         &it->value);
  }
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  members.erase(std::unique(members.begin(), members.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                members.end());
  return members;
}

// Notes `reason` and the element's identifier in `detail` when one is asked for (the first
// refusal counts); returns `status`.
HRESULT Refuse(ReadDetail* detail, HRESULT status, const std::string& reason,
               std::string_view xcad_id = {}) {
  if (detail != nullptr && detail->reason.empty()) {
    detail->reason = reason;
    detail->xcad_id = xcad_id;
  }
  return status;
}

// "lacks the mandatory key(s) ..." for the unread keys of `reads`.
template <std::size_t N>
std::string MissingKeys(const KeyRead (&reads)[N]) {
  std::vector<std::string_view> missing;
  for (const KeyRead& read : reads) {
    if (!read.valued) missing.push_back(read.key);
  }
  return MissingKeysReason(std::move(missing));
}

// Version 6: the document's "RefInstances", every member an instance of `reference`.
HRESULT ReadInstancesV6(const JsonValue& document, XCADMappingReference& reference,
                        ReadDetail* detail = nullptr) {
  const JsonValue* object = FindMember(document, kRefInstances);
  if (object == nullptr || !object->IsObject()) {
    return Refuse(detail, kJsonReadFailure, "\"RefInstances\" is not an object.");
  }
  XCADMappingInstanceList& list = reference.GetInstances();
  InstanceChecker checker;
  const std::string owner =
      " of reference " + Quoted(View(FieldAccess::XCADID(FieldAccess::Object(reference)))) + " ";
  for (const auto& [name, value] : SortedMembers(*object)) {
    Fields fields;
    Collect(*value, fields);
    std::string_view tesmo_id, ref_id;
    KeyRead reads[2] = {{kTesmoId, AsString(fields.tesmo_id, tesmo_id)},
                        {kRefId, AsString(fields.ref_id, ref_id)}};
    const std::string subject = "Instance " + Quoted(name) + owner;
    if (!AllValued(reads, 2))
      return Refuse(detail, E_FAIL, subject + MissingKeys(reads) + ".", name);
    if (name.empty()) return Refuse(detail, E_FAIL, "An instance" + owner + "has an empty name.");
    VRNUnicodeString stamp;
    const int version = StampOf(fields, stamp);
    if (version < 0) return Refuse(detail, E_FAIL, subject + kNoStamp + ".", name);
    auto instance =
        FieldAccess::NewPrivateInstance(Text(name), Text(tesmo_id), std::move(stamp), version,
                                        Text(ref_id), VRNUnicodeString(), false);
    // A refused instance is not moved from.
    if (!AppendInstance(std::move(instance), list, checker)) {
      return Refuse(
          detail, E_FAIL,
          subject + ExplainInstanceClash(XCADPrivateAccess::GetPublic(*instance), list) + ".",
          name);
    }
  }
  return S_OK;
}

// Version 6: "References" is an object with at most one member, named after the reference.
HRESULT ReadReferencesV6(const JsonValue& document, XCADMappingTable& table,
                         ReadDetail* detail = nullptr) {
  const JsonValue* object = FindMember(document, kReferences);
  if (object == nullptr || !object->IsObject()) {
    return Refuse(detail, E_FAIL, "\"References\" of version 6 is missing or not an object.");
  }
  const auto members = SortedMembers(*object);
  if (members.size() > 1) {
    return Refuse(detail, E_FAIL,
                  "\"References\" of version 6 holds " + std::to_string(members.size()) +
                      " references; the version holds at most one.");
  }
  if (members.empty()) return S_OK;
  const auto& [name, value] = members.front();
  const std::string subject = "Reference " + Quoted(name) + " ";
  if (!value->IsObject()) return Refuse(detail, E_FAIL, subject + "is not an object.", name);
  Fields fields;
  Collect(*value, fields);
  std::string_view tesmo_id;
  KeyRead reads[1] = {{kTesmoId, AsString(fields.tesmo_id, tesmo_id)}};
  if (!AllValued(reads, 1)) return Refuse(detail, E_FAIL, subject + MissingKeys(reads) + ".", name);
  if (name.empty()) return Refuse(detail, E_FAIL, "The reference of version 6 has an empty name.");
  VRNUnicodeString stamp;
  const int version = StampOf(fields, stamp);
  if (version < 0) return Refuse(detail, E_FAIL, subject + kNoStamp + ".", name);
  XCADMappingReference reference = FieldAccess::NewReference(
      Text(name), Text(tesmo_id), std::move(stamp), version, VRNUnicodeString(), false);
  if (FindMember(document, kRefInstances) != nullptr &&
      FAILED(ReadInstancesV6(document, reference, detail))) {
    return E_FAIL;
  }
  TableWriter writer(table, 1);
  if (writer.Append(XCADPrivateAccess::GetPrivate(reference))) return S_OK;
  return Refuse(detail, E_FAIL, subject + writer.Explain(FieldAccess::Reference(reference)) + ".",
                name);
}

// What one pass over a text finds: a NUL byte, a backslash, a byte above 0x7F.
struct TextTraits {
  bool nul = false;
  bool backslash = false;
  bool non_ascii = false;
};

// Reads the text eight bytes at a time (the word tests of JsonTextInternal.h).
TextTraits ScanText(const char* data, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::uint64_t zero = 0, slash = 0, high = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    const std::uint64_t backslashes = word ^ (kOnes * '\\');
    zero |= (word - kOnes) & ~word;
    slash |= (backslashes - kOnes) & ~backslashes;
    high |= word;
  }
  TextTraits traits{(zero & kHigh) != 0, (slash & kHigh) != 0, (high & kHigh) != 0};
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    traits.nul = traits.nul || c == 0;
    traits.backslash = traits.backslash || c == '\\';
    traits.non_ascii = traits.non_ascii || c > 0x7F;
  }
  return traits;
}

// Turns the JSON events of a mapping text of versions 7 to 12 into references and instances:
// the one code that does so. It is fed either by the parser while a text is parsed (Read),
// without building the text's document, or by a document that is walked (ReadReferences,
// ReadInstances: the JSON model's values emit the same events).
//
// An element is judged when it ends, in the order of the text. The readers' log lines follow
// the order of the format's rules, where a reference is judged before its instances (which
// stand inside it): the lines of its instances are held until the reference is accepted, and
// dropped when it is refused.
//
// While a whole text is parsed, the table is changed only once the text has proved to be JSON.
// Texts the parse does not take on go back, untouched, to the caller, which reads them through
// their document: other versions, other layouts (for example "References" before "version"),
// and anything the JSON model's loader might refuse for a reason of its own (numbers other than
// short integers, escaped surrogates, too deep a nesting, text that is not UTF-8).
class TableHandler {
 public:
  TableHandler(const TableHandler&) = delete;
  TableHandler& operator=(const TableHandler&) = delete;

  // True when the text was read, with the result in `status`; false to hand it back.
  // `data` holds `size` bytes followed by a NUL byte; the parse may write into them.
  // `detail`, when given, receives the version, and the reason and place of a refusal.
  static bool Read(char* data, std::size_t size, const VRNBaseUnknown& owner,
                   XCADMappingTable& table, HRESULT& status, ReadDetail* detail) {
    if (size == 0 || size >= std::numeric_limits<rapidjson::SizeType>::max()) return false;
    const TextTraits traits = ScanText(data, size);
    if (traits.nul || (traits.non_ascii && !xcad::json::IsValidUtf8(data, size))) return false;
    const std::string_view text(data, size);
    // What the handler notes here is the document's to note when the text is handed back.
    ReadDetail noted;
    if (detail != nullptr) noted = *detail;
    TableHandler handler(&table);
    handler.detail_ = detail != nullptr ? &noted : nullptr;
    handler.notes_ = RefusalNotes(handler.detail_);
    handler.head_ = text.data();
    // Raw UTF-8 holds no encoded surrogate: only a \u escape can decode to one.
    handler.check_surrogates_ = traits.backslash && text.find("\\u") != std::string::npos;
    // The whole text is valid UTF-8 (checked above), and escapes decode to valid UTF-8 but for
    // surrogates (checked per string): the parser's own encoding check would find nothing.
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, xcad::json::HeapAllocator>
        reader;
    if (!traits.backslash) {
      // Without escapes, parsing in place changes nothing but the closing quote of every
      // string, which becomes a NUL byte: the text can be given back as it was.
      rapidjson::InsituStringStream stream(data);
      handler.cursor_ = &stream.src_;
      const bool read =
          !reader.Parse<kFlags | rapidjson::kParseInsituFlag>(stream, handler).IsError();
      if (!read || !handler.Done()) {
        std::replace(data, data + size, '\0', '"');
        return false;
      }
    } else {
      handler.copy_strings_ = true;
      rapidjson::StringStream stream(data);
      handler.cursor_ = &stream.src_;
      const bool read = !reader.Parse<kFlags>(stream, handler).IsError();
      if (!read || !handler.Done()) return false;
    }
    table.SetOwner(owner);
    XCADPrivateAccess::GetPrivate(table)->SetVersion(handler.version_);
    if (detail != nullptr) {
      *detail = std::move(noted);
      detail->version = handler.version_;
    }
    XCADMappingReferenceList& list = table.GetReferences();
    if (list.empty()) {
      list.swap(handler.staged_);
    } else {
      list.reserve(list.size() + handler.staged_.size());
      for (XCADMappingReference& reference : handler.staged_) {
        FieldAccess::MoveAppend(list, reference);
      }
      handler.staged_.clear();
    }
    status = handler.failed_;
    return true;
  }

  // "References" of a document of versions 7 to 12, read into `table`.
  static HRESULT ReadReferences(const JsonValue& document, XCADMappingTable& table,
                                const Rules& rules, ReadDetail* detail = nullptr) {
    const JsonValue* array = FindMember(document, kReferences);
    if (array == nullptr) {
      if (detail != nullptr) detail->reason = "The text has no \"References\" member.";
      return E_FAIL;
    }
    if (!array->IsArray()) {
      if (detail != nullptr) detail->reason = "\"References\" is not an array.";
      return kJsonReadFailure;
    }
    if (array->Empty()) return S_OK;
    TableHandler handler(&table);
    handler.detail_ = detail;
    handler.notes_ = RefusalNotes(detail);
    handler.rules_ = rules;
    handler.writer_.emplace(table, array->Size());
    handler.roles_.push_back(kReferenceArray);
    for (const JsonValue& element : array->GetArray()) {
      if (FAILED(handler.failed_)) break;
      if (!element.Accept(handler)) return E_FAIL;  // nested deeper than the handler follows
    }
    return handler.failed_;
  }

  // "Instances" of a reference node of versions 7 to 12, read into `reference`: the instances
  // added before a refused one stay.
  static HRESULT ReadInstances(const JsonValue* array, XCADMappingReference& reference,
                               const Rules& rules) {
    if (array == nullptr || !array->IsArray()) return kJsonReadFailure;
    if (array->Empty()) return S_OK;
    TableHandler handler(nullptr);
    handler.rules_ = rules;
    handler.instance_list_ = &reference.GetInstances();
    Grow(*handler.instance_list_, array->Size());
    handler.roles_.push_back(kInstanceArray);
    for (const JsonValue& element : array->GetArray()) {
      if (FAILED(handler.instances_status_)) break;
      if (!element.Accept(handler)) return E_FAIL;
    }
    return handler.instances_status_;
  }

  // Events of the parser.
  bool Null() { return Scalar(FieldValue::kOther, {}, false); }
  bool Bool(bool flag) { return Scalar(FieldValue::kBool, {}, flag); }
  bool Int(int) { return Scalar(FieldValue::kOther, {}, false); }
  bool Uint(unsigned) { return Scalar(FieldValue::kOther, {}, false); }
  bool Int64(std::int64_t) { return Scalar(FieldValue::kOther, {}, false); }
  bool Uint64(std::uint64_t) { return Scalar(FieldValue::kOther, {}, false); }
  bool Double(double) { return Scalar(FieldValue::kOther, {}, false); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    // Only short integers: the loader's own rules for other numbers are its own.
    if (length == 0 || length > 18) return HandBack();
    for (rapidjson::SizeType i = (text[0] == '-' ? 1 : 0); i < length; ++i) {
      if (!IsDigit(text[i])) return HandBack();
    }
    if (Role() == kRoot && root_key_ == kRootVersion) {
      long long value = 0;
      std::from_chars(text, text + length, value);
      if (value < 7 || value > 12) return HandBack();
      version_ = static_cast<int>(value);
      rules_ = RulesOf(version_);
      root_key_ = kRootOther;
      return true;
    }
    return Scalar(FieldValue::kOther, {}, false);
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (check_surrogates_ && HasEncodedSurrogate(text, length)) return HandBack();
    return Scalar(FieldValue::kString, std::string_view(text, length), false);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (check_surrogates_ && HasEncodedSurrogate(text, length)) return HandBack();
    switch (Role()) {
      case kRoot:
        if (length == kVersion.size() && Named(text, kVersion) && !version_seen_) {
          version_seen_ = true;
          root_key_ = kRootVersion;
        } else if (length == kReferences.size() && Named(text, kReferences) && !references_seen_) {
          if (version_ == 0) return HandBack();  // the layout is not the usual one
          references_seen_ = true;
          root_key_ = kRootReferences;
        } else {
          root_key_ = kRootOther;
        }
        has_member_ = true;
        return true;
      case kReference:
        slot_ = Slot(reference_fields_, text, length);
        return true;
      case kInstance:
        slot_ = Slot(instance_fields_, text, length);
        if (slot_ == &instance_fields_.instances) slot_ = nullptr;
        return true;
      default:
        return true;
    }
  }
  bool StartObject() { return Enter(true); }
  bool StartArray() { return Enter(false); }
  bool EndObject(rapidjson::SizeType) { return Leave(); }
  bool EndArray(rapidjson::SizeType) { return Leave(); }

 private:
  // What a container being parsed is to the reader.
  enum ContainerRole : std::uint8_t {
    kRoot,
    kReferenceArray,
    kReference,
    kInstanceArray,
    kInstance,
    kSkipped,
  };
  enum RootKey : std::uint8_t { kRootOther, kRootVersion, kRootReferences };

  static bool HasEncodedSurrogate(const char* text, std::size_t length) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + length;
    while ((at = static_cast<const unsigned char*>(std::memchr(at, 0xED, end - at))) != nullptr) {
      if (at + 1 < end && at[1] >= 0xA0) return true;
      ++at;
    }
    return false;
  }

  explicit TableHandler(XCADMappingTable* table)
      : table_(table), hold_lines_(table != nullptr && xcad::diagnostics::LogLinesWanted()) {}

  bool HandBack() {
    hand_back_ = true;
    return false;
  }

  // Where the parser is in the text (-1 when the handler is fed by a document).
  long long Position() const { return cursor_ != nullptr ? *cursor_ - head_ : -1; }
  // The parser calls the handler for a bracket before it passes it: where the container that
  // the parser opens starts, and where what follows the bracket it opens or closes starts.
  long long Opening() const { return Position(); }
  long long Past() const { return cursor_ != nullptr ? Position() + 1 : -1; }

  // The start of the element that follows `after` (the end of the previous element or the
  // opening bracket): past white space and the comma.
  long long NextElement(long long after) const {
    if (after < 0) return -1;
    while (head_[after] != '\0' && std::strchr(" \t\r\n,", head_[after]) != nullptr) ++after;
    return after;
  }

  // The XCAD identifier of a node, when it has one as text (null otherwise).
  static const std::string_view* IdOf(const Fields& fields, std::string_view& id) {
    return AsString(fields.xcad_id, id) ? &id : nullptr;
  }

  bool Done() const { return done_ && !hand_back_; }

  ContainerRole Role() const { return roles_.empty() ? kSkipped : roles_.back(); }

  // The storage of a field's text: one string per field, so that views stay valid.
  static std::size_t SlotIndex(const Fields& fields, const FieldValue* slot) {
    const FieldValue* all[] = {&fields.xcad_id,  &fields.tesmo_id,   &fields.ref_id,
                               &fields.is_local, &fields.is_set,     &fields.stamp,
                               &fields.ce_stamp, &fields.custom_data};
    for (std::size_t i = 0; i < 8; ++i) {
      if (all[i] == slot) return i;
    }
    return 8;
  }

  // A member value of a reference or instance node.
  void Fill(Fields& fields, std::string (&texts)[9], FieldValue::Kind kind, std::string_view text,
            bool flag) {
    FieldValue* slot = slot_;
    slot_ = nullptr;
    if (slot == nullptr || slot->kind != FieldValue::kAbsent) return;
    if (slot == &fields.instances) {
      // "Instances" that is not an array.
      slot->kind = FieldValue::kOther;
      instances_status_ = kJsonReadFailure;
      if (detail_ != nullptr) notes_.HoldNotAnArray();
      return;
    }
    slot->kind = kind;
    slot->flag = flag;
    if (kind == FieldValue::kString) {
      if (!copy_strings_) {
        // Parsed in place: the text stays in the buffer, NUL-terminated, for the whole read.
        slot->text = text;
        return;
      }
      std::string& storage = texts[SlotIndex(fields, slot)];
      storage.assign(text.data(), text.size());
      slot->text = storage;
    }
  }

  bool Scalar(FieldValue::Kind kind, std::string_view text, bool flag) {
    switch (Role()) {
      case kRoot:
        // "version" that is not a number, or "References" that is not an array.
        if (root_key_ != kRootOther) return HandBack();
        return true;
      case kReferenceArray:
        if (SUCCEEDED(failed_)) {
          // An element that is not an object.
          failed_ = kJsonReadFailure;
          ++reference_element_;
          notes_.NotAnObject(reference_element_, NextElement(after_element_));
        }
        return true;
      case kReference:
        Fill(reference_fields_, reference_texts_, kind, text, flag);
        return true;
      case kInstanceArray:
        if (SUCCEEDED(instances_status_)) {
          instances_status_ = kJsonReadFailure;
          ++instance_element_;
          notes_.HoldNotAnObject(instance_element_, NextElement(after_instance_));
        }
        return true;
      case kInstance:
        Fill(instance_fields_, instance_texts_, kind, text, flag);
        return true;
      default:
        return true;
    }
  }

  bool Enter(bool object) {
    if (roles_.size() >= static_cast<std::size_t>(VRNOmxJsonObject::kMaxDepth)) return HandBack();
    ContainerRole role = kSkipped;
    switch (Role()) {
      case kSkipped:
        if (!roles_.empty()) break;
        if (!object) return HandBack();  // the document is not an object
        role = kRoot;
        break;
      case kRoot:
        if (root_key_ == kRootVersion) return HandBack();
        if (root_key_ == kRootReferences) {
          if (object) return HandBack();
          role = kReferenceArray;
          writer_.emplace(*table_, 0, &staged_);
          if (detail_ != nullptr) after_element_ = Past();
        }
        root_key_ = kRootOther;
        break;
      case kReferenceArray:
        if (FAILED(failed_)) break;
        ++reference_element_;
        if (!object) {
          failed_ = kJsonReadFailure;
          notes_.NotAnObject(reference_element_, Opening());
          break;
        }
        role = kReference;
        if (detail_ != nullptr) {
          reference_start_ = Opening();
          instance_element_ = -1;
          notes_.NewReference();
        }
        reference_fields_ = Fields();
        instances_ = XCADMappingInstanceList();
        instance_checker_.Reset();
        instances_status_ = S_OK;
        held_lines_.clear();
        break;
      case kReference:
        if (slot_ == &reference_fields_.instances && !object &&
            reference_fields_.instances.kind == FieldValue::kAbsent) {
          reference_fields_.instances.kind = FieldValue::kOther;
          role = kInstanceArray;
          slot_ = nullptr;
          if (detail_ != nullptr) after_instance_ = Past();
          break;
        }
        Fill(reference_fields_, reference_texts_, FieldValue::kOther, {}, false);
        break;
      case kInstanceArray:
        if (FAILED(instances_status_)) break;
        ++instance_element_;
        if (!object) {
          instances_status_ = kJsonReadFailure;
          notes_.HoldNotAnObject(instance_element_, Opening());
          break;
        }
        role = kInstance;
        if (detail_ != nullptr) instance_start_ = Opening();
        instance_fields_ = Fields();
        break;
      case kInstance:
        Fill(instance_fields_, instance_texts_, FieldValue::kOther, {}, false);
        break;
    }
    roles_.push_back(role);
    return true;
  }

  bool Leave() {
    const ContainerRole role = Role();
    roles_.pop_back();
    switch (role) {
      case kRoot:
        if (!has_member_ || !references_seen_) return HandBack();
        done_ = true;
        return true;
      case kReference:
        FinishReferenceNode();
        if (detail_ != nullptr) after_element_ = Past();
        return true;
      case kInstance:
        FinishInstanceNode();
        if (detail_ != nullptr) after_instance_ = Past();
        return true;
      default:
        return true;
    }
  }

  void HoldInstance(const std::string& predicate) {
    std::string_view id;
    notes_.HoldInstance(instance_element_, IdOf(instance_fields_, id), instance_start_, predicate);
  }

  void NoteReference(const std::string& predicate) {
    std::string_view id;
    notes_.Reference(reference_element_, IdOf(reference_fields_, id), reference_start_, predicate);
  }

  void FinishInstanceNode() {
    if (FAILED(instances_status_)) return;
    std::shared_ptr<XCADMappingPrivateInstance> instance;
    if (FAILED(BuildInstance(instance_fields_, rules_, instance,
                             hold_lines_ ? &held_lines_ : nullptr))) {
      instances_status_ = E_FAIL;
      if (detail_ != nullptr) HoldInstance(ExplainNode(instance_fields_, rules_, true));
    } else if (!AppendInstance(std::move(instance), *instance_list_, instance_checker_)) {
      // Refused, so not moved from.
      instances_status_ = E_FAIL;
      if (detail_ != nullptr)
        HoldInstance(
            ExplainInstanceClash(XCADPrivateAccess::GetPublic(*instance), *instance_list_));
    }
  }

  void FinishReferenceNode() {
    if (FAILED(failed_)) return;
    std::shared_ptr<XCADMappingPrivateReference> reference;
    if (FAILED(BuildReference(reference_fields_, rules_, reference))) {
      failed_ = E_FAIL;
      if (detail_ != nullptr) {
        NoteReference(ExplainNode(reference_fields_, rules_, false));
      }
      return;
    }
    for (const VRNUnicodeString& key : held_lines_) {
      XCADLogger::log(key, VRNUnicodeString("UNVALUATED MANDATORY FIELD"));
    }
    const HRESULT instances =
        reference_fields_.instances.kind == FieldValue::kAbsent ? S_OK : instances_status_;
    if (SUCCEEDED(instances)) {
      reference->GetInstances() = std::move(instances_);
    } else if (detail_ != nullptr) {
      std::string_view id;
      AsString(reference_fields_.xcad_id, id);
      notes_.ReleaseHeld(reference_element_, id, reference_start_);
    }
    // A refused reference is not moved from.
    const HRESULT status = FinishReference(std::move(reference), instances, rules_, *writer_);
    if (FAILED(status)) {
      failed_ = status;
      if (detail_ != nullptr && SUCCEEDED(instances)) {
        NoteReference(writer_->Explain(*reference));
      }
    }
  }

  // The table being read into; null while instances are read into a given reference.
  XCADMappingTable* table_;
  // Whether the lines of instances wait for their reference to be judged.
  bool hold_lines_;
  std::vector<ContainerRole> roles_;
  bool hand_back_ = false;
  bool check_surrogates_ = false;
  // Whether the parser's strings live only during its call (else they stay in the buffer or in
  // the document).
  bool copy_strings_ = false;
  bool done_ = false;
  bool has_member_ = false;
  bool version_seen_ = false;
  bool references_seen_ = false;
  RootKey root_key_ = kRootOther;
  int version_ = 0;
  Rules rules_ = kRulesV11;
  // The first failure among the references; the ones after it are not read.
  HRESULT failed_ = S_OK;
  XCADMappingReferenceList staged_;
  std::optional<TableWriter> writer_;
  // The node being read and where its member values go.
  FieldValue* slot_ = nullptr;
  Fields reference_fields_;
  std::string reference_texts_[9];
  Fields instance_fields_;
  std::string instance_texts_[9];
  // The instances of the reference being read, and the list they are added to (that one, or
  // the list of the reference given to ReadInstances).
  XCADMappingInstanceList instances_;
  XCADMappingInstanceList* instance_list_ = &instances_;
  InstanceChecker instance_checker_;
  HRESULT instances_status_ = S_OK;
  HeldLines held_lines_;
  // What the read found, when asked for; the parser's place in the text, when it feeds the
  // handler; the places of the elements being read (0-based) and where they start.
  ReadDetail* detail_ = nullptr;
  const char* const* cursor_ = nullptr;
  const char* head_ = nullptr;
  int reference_element_ = -1;
  int instance_element_ = -1;
  long long reference_start_ = -1;
  long long instance_start_ = -1;
  long long after_element_ = -1;
  long long after_instance_ = -1;
  RefusalNotes notes_{nullptr};
};

// TryDecompressMT for a text that is the reader's own: the same results and lines, without
// moving the payload to the front of the text first. The JSON text of an envelope that opens
// goes to `inflated` (and the envelope is released); otherwise `text` is what is to be read.
// `detail`, when given, learns whether there was an envelope and what is wrong with it.
void UnwrapForReading(VRNUnicodeString& text, InflatedText& inflated, ReadDetail* detail) {
  EnvelopePrefix prefix;
  if (!MatchEnvelopePrefix(text.ConvertToChar(), prefix)) return;
  if (detail != nullptr) detail->enveloped = true;
  const HRESULT status =
      prefix.size == 0 ? E_FAIL
                       : InflateBase64(text.ConvertToChar() + prefix.length, prefix.size, inflated);
  if (FAILED(status)) {
    if (detail != nullptr) detail->reason = EnvelopeFault(status, prefix.size);
    // The loader then refuses the bare payload.
    text.Utf8().erase(0, prefix.length);
    return;
  }
  text = VRNUnicodeString();
  if (xcad::diagnostics::LogLinesWanted()) {
    Log("DECOMPRESSED STRING:");
    XCADLogger::log(VRNUnicodeString(std::string_view(inflated.data.get(), inflated.size)),
                    VRNUnicodeString());
  }
}

// The value behind a handle of the JSON model; a handle emptied by a move reads as `{}`.
const JsonValue& ValueOf(const VRNOmxJsonObject& object) {
  static const JsonValue kEmpty(rapidjson::kObjectType);
  const JsonValue* value = xcad::json::ValueOf(object);
  return value != nullptr ? *value : kEmpty;
}

HRESULT ReadReferences(const VRNOmxJsonObject& document, XCADMappingTable& table,
                       const Rules& rules) {
  return xcad::StatusBoundary(
      [&] { return TableHandler::ReadReferences(ValueOf(document), table, rules); });
}

HRESULT ReadInstances(const VRNOmxJsonObject& reference_node, XCADMappingReference& reference,
                      const Rules& rules) {
  return xcad::StatusBoundary([&] {
    return TableHandler::ReadInstances(FindMember(ValueOf(reference_node), kInstances), reference,
                                       rules);
  });
}

}  // namespace

// Reads "version", stores it and runs the reader of that version; logs the table's dump.
HRESULT ReadDocument(const JsonValue& document, XCADMappingTable& table,
                     ReadDetail* detail = nullptr) {
  int version = -1;
  if (!ReadInt(document, kVersion, version)) {
    Log("CANNOT READ VERSION ON XCAD JSON");
    return Refuse(detail, kJsonReadFailure, "The text has no \"version\" that is an integer.");
  }
  XCADPrivateAccess::GetPrivate(table)->SetVersion(version);
  if (detail != nullptr) detail->version = version;
  const HRESULT status = xcad::StatusBoundary([&] {
    if (version == 6) return ReadReferencesV6(document, table, detail);
    if (version >= 7 && version <= 12) {
      return TableHandler::ReadReferences(document, table, RulesOf(version), detail);
    }
    Refuse(detail, E_FAIL,
           "Version " + std::to_string(version) +
               " is not supported: the reader reads versions 6 to 12.");
    Log(version <= 5 ? "UNSUPPORTED VERSION ( version < 6 )"
                     : "UNSUPPORTED VERSION ( version > 11 )");
    return E_FAIL;
  });
  if (xcad::diagnostics::LogLinesWanted()) {
    XCADLogger::log(XCADLogger::ToString(table),
                    VRNUnicodeString("MappingTable at the end of parsing"));
  }
  return status;
}

HRESULT ReadText(VRNUnicodeString text, const VRNBaseUnknown& owner, XCADMappingTable& table,
                 bool may_stream, ReadDetail* detail) {
  // With a detail asked for, the JSON text that the document reads is kept, to say where a
  // refusal stands in it.
  std::string kept;
  HRESULT status = xcad::StatusBoundary([&] {
    InflatedText inflated;
    UnwrapForReading(text, inflated, detail);
    char* const data = inflated.data ? inflated.data.get() : text.Utf8().data();
    const std::size_t size = inflated.data ? inflated.size : text.Utf8().size();
    // A text longer than the site allows is refused before it is parsed.
    if (!TextSizeAllowed(size)) {
      return Refuse(detail, E_FAIL,
                    "The text has " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(MaxTextBytes()) + " that XCAD_MAX_TEXT_BYTES allows.");
    }
    if (may_stream) {
      // Large tables are read as the text is parsed; the text's document is built only for
      // the texts the parse hands back (and when the logger wants to print it).
      HRESULT status = S_OK;
      if (TableHandler::Read(data, size, owner, table, status, detail)) {
        if (detail != nullptr) SetLineAndColumn(std::string_view(data, size), *detail);
        return status;
      }
    }
    if (detail != nullptr) kept.assign(data, size);
    // The text is ours: it is parsed in place, its strings staying in its buffer.
    std::string json = inflated.data ? std::string(data, size) : std::move(text.Utf8());
    inflated.data.reset();
    std::shared_ptr<xcad::json::Storage> storage;
    const HRESULT loaded = xcad::json::Parse(std::move(json), storage);
    if (FAILED(loaded)) {
      if (detail != nullptr && detail->reason.empty()) DiagnoseNotJson(kept, *detail);
      return loaded;
    }
    const JsonValue& document = storage->document;
    if (!document.IsObject() || document.ObjectEmpty()) {
      Log("XCAD JSON EMPTY OR INVALID");
      return Refuse(detail, E_FAIL, "The text is JSON but not an object with members.");
    }
    table.SetOwner(owner);
    if (xcad::diagnostics::LogLinesWanted()) {
      const VRNOmxJsonObject logged = xcad::json::ObjectOn(xcad::json::NewRootNode(storage));
      XCADLogger::log(logged.PrettyPrint(), VRNUnicodeString("Input Mapping Table JSON String"));
    }
    return ReadDocument(document, table, detail);
  });
  if (detail != nullptr) {
    xcad::StatusBoundary([&] { Conclude(status, kept, *detail); });
  }
  return status;
}

HRESULT ReadTextWithDocument(VRNUnicodeString text, const VRNBaseUnknown& owner,
                             XCADMappingTable& table) {
  return ReadText(std::move(text), owner, table, false);
}

}  // namespace xcad::interchange

using namespace xcad::interchange;

HRESULT XCADMappingParser::TranslateToMappingTable(VRNUnicodeString text,
                                                   const VRNBaseUnknown& owner,
                                                   XCADMappingTable& table) {
  // The lines of a read need the text's document (its pretty print): then the document feeds
  // the reader.
  return ReadText(std::move(text), owner, table, !xcad::diagnostics::LogLinesWanted());
}

HRESULT XCADMappingParser::ParseMappingTable(const VRNOmxJsonObject& document,
                                             XCADMappingTable& table) {
  return xcad::StatusBoundary([&] { return ReadDocument(ValueOf(document), table); });
}

HRESULT XCADMappingParser::ParseRefV11(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV11);
}

HRESULT XCADMappingParser::ParseInstV11(const VRNOmxJsonObject& reference_node,
                                        XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV11);
}

bool XCADMappingParser::GotAllMandatoryAttrs(const MandatoryRecord& record) {
  return JudgeMandatoryRecord(record);
}

int XCADMappingParser::GetStamp(const VRNOmxJsonObject& node, VRNUnicodeString& stamp) {
  return XCADXSSVersioning::GetStampParser(node, stamp);
}

HRESULT XCADMappingParser::ParseRefV6(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return xcad::StatusBoundary([&] { return ReadReferencesV6(ValueOf(document), table); });
}

HRESULT XCADMappingParser::ParseRefInstV6(const VRNOmxJsonObject& document,
                                          XCADMappingReference& reference) {
  return xcad::StatusBoundary([&] { return ReadInstancesV6(ValueOf(document), reference); });
}

HRESULT XCADMappingParser::ParseRefV7(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV7);
}

HRESULT XCADMappingParser::ParseRefV8(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV8);
}

HRESULT XCADMappingParser::ParseRefV9(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV9);
}

HRESULT XCADMappingParser::ParseRefV10(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV10);
}

HRESULT XCADMappingParser::ParseInstV7(const VRNOmxJsonObject& reference_node,
                                       XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV7);
}

HRESULT XCADMappingParser::ParseInstV8(const VRNOmxJsonObject& reference_node,
                                       XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV8);
}

HRESULT XCADMappingParser::ParseInstV10(const VRNOmxJsonObject& reference_node,
                                        XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV10);
}
