// The reader of version 6, whose layout is its own: "References" is an object with at most one
// member, named after the reference, and "RefInstances" beside it holds that reference's
// instances, each named after the instance.
#include "MappingReaderV6Internal.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MappingNodeInternal.h"
#include "MappingTableWriterInternal.h"
#include "XCADMappingPrivateTable.h"
#include "XCADPrivateAccess.h"

namespace xcad::interchange::reader {
namespace {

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

// The kind of refusal of a node whose mandatory keys are not all valued (`reads`, with the
// fields read): a key missing, or every unvalued one there with a value of another type.
XCADMappingReadCause UnvaluedCause(
    std::initializer_list<std::pair<const KeyRead*, const FieldValue*>> reads) {
  for (const auto& [read, value] : reads) {
    if (!read->valued && value->kind == FieldValue::kAbsent) {
      return XCADMappingReadCause::kMissingKey;
    }
  }
  return XCADMappingReadCause::kWrongType;
}

constexpr XCADMappingReadCause kMissing = XCADMappingReadCause::kMissingKey;

}  // namespace

// Version 6: the document's "RefInstances", every member an instance of `reference`.
HRESULT ReadInstancesV6(const JsonValue& document, XCADMappingReference& reference,
                        ReadDetail* detail) {
  const JsonValue* object = FindMember(document, kRefInstances);
  if (object == nullptr || !object->IsObject()) {
    return Refuse(detail, kJsonReadFailure,
                  object == nullptr ? kMissing : XCADMappingReadCause::kWrongType,
                  "\"RefInstances\" is not an object.");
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
    if (!AllValued(reads, 2)) {
      return Refuse(detail, E_FAIL,
                    UnvaluedCause({{&reads[0], &fields.tesmo_id}, {&reads[1], &fields.ref_id}}),
                    subject + MissingKeys(reads) + ".", name);
    }
    if (name.empty()) {
      return Refuse(detail, E_FAIL, kMissing, "An instance" + owner + "has an empty name.");
    }
    VRNUnicodeString stamp;
    const int version = StampOf(fields, stamp);
    if (version < 0) return Refuse(detail, E_FAIL, kMissing, subject + kNoStamp + ".", name);
    auto instance =
        FieldAccess::NewPrivateInstance(Text(name), Text(tesmo_id), std::move(stamp), version,
                                        Text(ref_id), VRNUnicodeString(), false);
    // A refused instance is not moved from.
    if (!AppendInstance(std::move(instance), list, checker)) {
      if (detail == nullptr) return E_FAIL;
      const Predicate clash = ExplainInstanceClash(XCADPrivateAccess::GetPublic(*instance), list);
      return Refuse(detail, E_FAIL, clash.cause, subject + clash.text + ".", name);
    }
  }
  return S_OK;
}

// Version 6: "References" is an object with at most one member, named after the reference.
HRESULT ReadReferencesV6(const JsonValue& document, XCADMappingTable& table, ReadDetail* detail) {
  const JsonValue* object = FindMember(document, kReferences);
  if (object == nullptr || !object->IsObject()) {
    return Refuse(detail, E_FAIL, object == nullptr ? kMissing : XCADMappingReadCause::kWrongType,
                  "\"References\" of version 6 is missing or not an object.");
  }
  const auto members = SortedMembers(*object);
  if (members.size() > 1) {
    return Refuse(detail, E_FAIL, XCADMappingReadCause::kOther,
                  "\"References\" of version 6 holds " + std::to_string(members.size()) +
                      " references; the version holds at most one.");
  }
  if (members.empty()) return S_OK;
  const auto& [name, value] = members.front();
  const std::string subject = "Reference " + Quoted(name) + " ";
  if (!value->IsObject()) {
    return Refuse(detail, E_FAIL, XCADMappingReadCause::kWrongType, subject + "is not an object.",
                  name);
  }
  Fields fields;
  Collect(*value, fields);
  std::string_view tesmo_id;
  KeyRead reads[1] = {{kTesmoId, AsString(fields.tesmo_id, tesmo_id)}};
  if (!AllValued(reads, 1)) {
    return Refuse(detail, E_FAIL, UnvaluedCause({{&reads[0], &fields.tesmo_id}}),
                  subject + MissingKeys(reads) + ".", name);
  }
  if (name.empty()) {
    return Refuse(detail, E_FAIL, kMissing, "The reference of version 6 has an empty name.");
  }
  VRNUnicodeString stamp;
  const int version = StampOf(fields, stamp);
  if (version < 0) return Refuse(detail, E_FAIL, kMissing, subject + kNoStamp + ".", name);
  XCADMappingReference reference = FieldAccess::NewReference(
      Text(name), Text(tesmo_id), std::move(stamp), version, VRNUnicodeString(), false);
  if (FindMember(document, kRefInstances) != nullptr &&
      FAILED(ReadInstancesV6(document, reference, detail))) {
    return E_FAIL;
  }
  TableWriter writer(table, 1);
  if (writer.Append(XCADPrivateAccess::GetPrivate(reference))) return S_OK;
  if (detail == nullptr) return E_FAIL;
  const Predicate clash = writer.Explain(FieldAccess::Reference(reference));
  return Refuse(detail, E_FAIL, clash.cause, subject + clash.text + ".", name);
}

}  // namespace xcad::interchange::reader
