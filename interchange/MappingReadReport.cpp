// The read report: the read of TranslateToMappingTable, with what it found kept as data, and
// the wording and placing of a refusal.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "JsonTextInternal.h"
#include "MappingNodeInternal.h"
#include "MappingReadDetailInternal.h"
#include "MappingReaderInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateObject.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcad::interchange {

using reader::View;
using xcad::mapping::FieldAccess;

// An identifier or key quoted for a reason sentence: as a JSON string literal, so that control
// characters in it are escaped wherever the sentence is shown.
std::string Quoted(std::string_view text) { return xcad::json::Quote(text); }

// The single place where a worded refusal reaches the detail. All six fields are set together, so
// the sentence, its cause and its position describe the same element.
void RefusalNotes::Note(std::string reason, XCADMappingReadCause cause, std::string id,
                        long long offset, int reference, int instance) {
  // A non-empty reason is the mark that a refusal was already noted, the same test as in Refuse,
  // so a reason passed here must not be empty or a later refusal would replace it.
  if (detail_ == nullptr || !detail_->reason.empty()) return;
  detail_->reason = std::move(reason);
  detail_->cause = cause;
  detail_->xcad_id = std::move(id);
  detail_->offset = offset;
  detail_->reference_element = reference;
  detail_->instance_element = instance;
}

namespace {

// "Reference "A" (element 3 of "References")", or without the identifier when there is none.
std::string ReferenceSubject(int reference, const std::string_view* id) {
  // The sentence counts from 1 while the detail keeps 0-based places: `reference` 2 with
  // identifier A reads as Reference "A" (element 3 of "References").
  return "Reference" + (id != nullptr ? " " + Quoted(*id) : std::string()) + " (element " +
         std::to_string(reference + 1) + " of \"References\")";
}

}  // namespace

void RefusalNotes::Reference(int reference, const std::string_view* id, long long offset,
                             const Predicate& predicate) {
  // Tested here as well as in Note, so that a plain read does not build the sentence only to drop
  // it.
  if (detail_ == nullptr) return;
  // The predicate carries neither subject nor full stop; both are added here. The instance place
  // of -1 says that the fault lies in the reference itself.
  Note(ReferenceSubject(reference, id) + " " + predicate.text + ".", predicate.cause,
       id != nullptr ? std::string(*id) : std::string(), offset, reference, -1);
}

void RefusalNotes::NotAnObject(int reference, long long offset) {
  if (detail_ == nullptr) return;
  Note("Element " + std::to_string(reference + 1) + " of \"References\" is not an object.",
       XCADMappingReadCause::kWrongType, "", offset, reference, -1);
}

// Keeps the refusal without touching the detail, because the enclosing reference may yet be
// refused for a reason of its own. The identifier is copied, since a view need not outlive this
// call.
void RefusalNotes::HoldInstance(int instance, const std::string_view* id, long long offset,
                                const Predicate& predicate) {
  // The first refusal within a reference stays held; later ones are ignored until NewReference or
  // ReleaseHeld empties the slot.
  if (detail_ == nullptr || held_.has_value()) return;
  held_ = Held{instance,      id != nullptr ? std::string(*id) : std::string(),
               id != nullptr, offset,
               predicate,     false};
}

void RefusalNotes::HoldNotAnObject(int instance, long long offset) {
  if (detail_ == nullptr || held_.has_value()) return;
  // The predicate text stays empty because ReleaseHeld words this case from the flag alone; only
  // the cause is taken from the predicate.
  held_ = Held{instance, "", false, offset, {"", XCADMappingReadCause::kWrongType}, true};
}

void RefusalNotes::HoldNotAnArray() {
  if (detail_ == nullptr || held_.has_value()) return;
  // An instance number of -1 marks the "Instances" value as a whole. No offset is kept, as
  // ReleaseHeld then reports the position of the reference.
  held_ = Held{-1, "", false, -1, {"", XCADMappingReadCause::kWrongType}, false};
}

// `offset` is that of the reference and serves only when "Instances" is not an array; a refused
// instance is reported at its own held offset. With nothing held, nothing is noted and Conclude
// later supplies a general reason.
void RefusalNotes::ReleaseHeld(int reference, std::string_view id, long long offset) {
  if (detail_ == nullptr || !held_.has_value()) return;
  // Moved out and cleared before wording, so that the slot is empty on both ways out and the same
  // refusal cannot be released twice.
  Held held = std::move(*held_);
  held_.reset();
  if (held.instance < 0) {
    Reference(reference, &id, offset,
              {"has \"Instances\" that is not an array", XCADMappingReadCause::kWrongType});
    return;
  }
  const std::string place = "element " + std::to_string(held.instance + 1) +
                            " of the \"Instances\" of reference " + Quoted(id);
  std::string reason;
  if (held.not_an_object) {
    // `place` starts with a lower-case "element"; its first letter is replaced to open the
    // sentence. Instance 1 of reference A gives: Element 2 of the "Instances" of reference "A" is
    // not an object.
    reason = "E" + place.substr(1) + " is not an object.";
  } else {
    reason = "Instance" + (held.has_id ? " " + Quoted(held.id) : std::string()) + " (" + place +
             ") " + held.predicate.text + ".";
  }
  Note(std::move(reason), held.predicate.cause, std::move(held.id), held.offset, reference,
       held.instance);
}

std::string MissingKeysReason(std::vector<std::string_view> missing) {
  // The list is a copy, so sorting leaves the caller's order alone and makes the sentence
  // independent of the order in which the keys were collected.
  std::sort(missing.begin(), missing.end());
  std::string reason =
      missing.size() == 1 ? "lacks the mandatory key " : "lacks the mandatory keys ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) reason += ", ";
    reason += Quoted(missing[i]);
  }
  return reason + " (missing or not of its type)";
}

// Why AppendInstance refused `instance` from `list`, naming the instance it clashes with.
Predicate ExplainInstanceClash(const XCADMappingInstance& instance,
                               const XCADMappingInstanceList& list) {
  constexpr XCADMappingReadCause kDuplicate = XCADMappingReadCause::kDuplicateId;
  const XCADMappingPrivateObject& object = FieldAccess::Object(instance);
  // The whole list is searched for the XCAD identifier before any PLM identifier is compared. An
  // instance sharing its PLM identifier with the first item and its XCAD identifier with the third
  // is therefore reported as repeating the XCAD identifier.
  for (const XCADMappingInstance& held : list) {
    const XCADMappingPrivateObject& other = FieldAccess::Object(held);
    if (View(FieldAccess::XCADID(other)) == View(FieldAccess::XCADID(object))) {
      return {"repeats the XCAD identifier " + Quoted(View(FieldAccess::XCADID(object))) +
                  " of an earlier instance (PLM identifier " +
                  Quoted(View(FieldAccess::TesmoID(other))) + ")",
              kDuplicate};
    }
  }
  // Reached only when no XCAD identifier matched, so the XCAD identifier of the instance found
  // differs from the refused one and tells the two apart in the sentence.
  for (const XCADMappingInstance& held : list) {
    const XCADMappingPrivateObject& other = FieldAccess::Object(held);
    if (View(FieldAccess::TesmoID(other)) == View(FieldAccess::TesmoID(object))) {
      return {"repeats the PLM identifier " + Quoted(View(FieldAccess::TesmoID(object))) +
                  " of instance " + Quoted(View(FieldAccess::XCADID(other))),
              kDuplicate};
    }
  }
  // Neither identifier clashes, so the sentence claims no duplicate and the cause stays general.
  return {"is refused by its reference", XCADMappingReadCause::kOther};
}

// Tests in a fixed order: second root, then XCAD identifier, then PLM identifier. A reference at
// fault in several ways is reported for the first of these only.
Predicate ExplainReferenceClash(const XCADMappingReference& reference,
                                const XCADMappingReferenceList& held,
                                const XCADMappingReferenceList* staged) {
  constexpr XCADMappingReadCause kDuplicate = XCADMappingReadCause::kDuplicateId;
  const XCADMappingPrivateObject& object = FieldAccess::Object(reference);
  const std::string_view xcad_id = View(FieldAccess::XCADID(object));
  const std::string_view tesmo_id = View(FieldAccess::TesmoID(object));
  // Returns the first match, looking through the table's references before the staged ones, or
  // null. The pointer refers into one of the two lists, which must stay unchanged while it is
  // used.
  auto find = [&](auto clashes) -> const XCADMappingPrivateObject* {
    for (const XCADMappingReferenceList* list : {&held, staged}) {
      if (list == nullptr) continue;
      for (const XCADMappingReference& item : *list) {
        if (clashes(FieldAccess::Object(item))) return &FieldAccess::Object(item);
      }
    }
    return nullptr;
  };
  auto name = [](const XCADMappingPrivateObject* other) {
    return Quoted(View(FieldAccess::XCADID(*other)));
  };
  // Only a reference that is not local can be a second root; a local one goes straight to the
  // identifier tests.
  if (!object.GetIsLocal()) {
    if (const auto* root = find([](const auto& other) { return !other.GetIsLocal(); })) {
      return {"is a second root reference (\"IsLocal\" false): reference " + name(root) +
                  " is the root",
              XCADMappingReadCause::kSecondRoot};
    }
  }
  if (const auto* other =
          find([&](const auto& other) { return View(FieldAccess::XCADID(other)) == xcad_id; })) {
    return {"repeats the XCAD identifier " + Quoted(xcad_id) +
                " of an earlier reference (PLM identifier " +
                Quoted(View(FieldAccess::TesmoID(*other))) + ")",
            kDuplicate};
  }
  if (const auto* other =
          find([&](const auto& other) { return View(FieldAccess::TesmoID(other)) == tesmo_id; })) {
    return {"repeats the PLM identifier " + Quoted(tesmo_id) + " of reference " + name(other),
            kDuplicate};
  }
  return {"is refused by the table", XCADMappingReadCause::kOther};
}

// What is wrong with an envelope that did not open with `status`.
std::string EnvelopeFault(HRESULT status, std::uint64_t size) {
  const std::string announced = std::to_string(size) + " bytes";
  // Tested before the status: ReadEnvelope decodes nothing when the size is 0 and passes a plain
  // E_FAIL, which would otherwise be worded as a Base64 fault.
  if (size == 0) {
    return "The envelope's prefix announces a size of 0, or one beyond 2147483647 bytes.";
  }
  if (status == VRNZ_E_INSUFFICIENTBUFFER) {
    return "The envelope's payload inflates to more than the " + announced +
           " its prefix announces.";
  }
  if (status == VRNZ_E_BADDATA) {
    return "The envelope's payload is damaged: its compressed data does not inflate.";
  }
  if (status == VRNZ_E_OUTOFMEMORY) {
    return "Memory ran out opening the envelope of " + announced + ".";
  }
  return "The envelope's payload is not Base64 text of compressed data.";
}

// The 1-based line and column (in characters) of `detail.offset` in `text`.
void SetLineAndColumn(std::string_view text, ReadDetail& detail) {
  // The whole text is fed as one piece, so both ways of counting share one rule. With an offset of
  // -1 the line and column in the detail are left as they were.
  LineCounter counter(detail.offset);
  counter.Feed(text);
  counter.Apply(detail);
}

// Position, line and column carry over between calls, so the pieces must come in order and without
// gaps. A UTF-8 character split between two pieces still counts once, since its continuation bytes
// add no column.
bool LineCounter::Feed(std::string_view piece) {
  if (offset_ < 0 || at_ >= offset_) return false;
  const auto before = static_cast<std::size_t>(
      std::min<long long>(offset_ - at_, static_cast<long long>(piece.size())));
  for (std::size_t i = 0; i < before; ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      // A character per UTF-8 lead byte.
      ++column_;
    }
  }
  at_ += static_cast<long long>(before);
  return at_ < offset_;
}

void LineCounter::Apply(ReadDetail& detail) const {
  if (offset_ < 0 || at_ != offset_) return;
  detail.line = line_;
  detail.column = column_;
}

// Completes the detail of a read that returned `status`; `kept` is the JSON text the document
// read (empty when the text was read as it was parsed).
void Conclude(HRESULT status, ReadDetail& detail) {
  if (SUCCEEDED(status)) {
    // A damaged envelope whose payload still read as a table.
    const int version = detail.version;
    // Saved before the reset, which wipes the reason, cause and position that ReadEnvelope noted
    // before the bare payload was read.
    const bool enveloped = detail.enveloped;
    detail = ReadDetail();
    detail.version = version;
    detail.enveloped = enveloped;
    return;
  }
  // A reason already noted is kept with its cause, even when the final status comes from a later
  // step: a damaged envelope stays the reported fault if its bare payload is refused too.
  if (detail.reason.empty()) {
    detail.reason = status == E_OUTOFMEMORY ? "Memory ran out while reading the text."
                                            : "The text was refused.";
    detail.cause = XCADMappingReadCause::kOther;
  }
}

}  // namespace xcad::interchange

namespace {

// Both counts are set afresh, not added to, and instances are summed over all references of the
// table.
void CountContent(XCADMappingTable& table, int& references, int& instances) {
  references = 0;
  instances = 0;
  for (XCADMappingReference& reference : table.GetReferences()) {
    ++references;
    instances += static_cast<int>(reference.GetInstances().size());
  }
}

}  // namespace

const char* XCADMappingReadCauseName(XCADMappingReadCause cause) {
  switch (cause) {
    case XCADMappingReadCause::kNone:
      return "none";
    case XCADMappingReadCause::kNotJson:
      return "not-json";
    case XCADMappingReadCause::kDamagedEnvelope:
      return "damaged-envelope";
    case XCADMappingReadCause::kOverLimit:
      return "over-limit";
    case XCADMappingReadCause::kUnsupportedVersion:
      return "unsupported-version";
    case XCADMappingReadCause::kMissingKey:
      return "missing-key";
    case XCADMappingReadCause::kWrongType:
      return "wrong-type";
    case XCADMappingReadCause::kDuplicateId:
      return "duplicate-id";
    case XCADMappingReadCause::kSecondRoot:
      return "second-root";
    case XCADMappingReadCause::kForeignInstance:
      return "foreign-instance";
    // Shares the final return, which also answers for a value outside the enumeration, so the
    // result is never null.
    case XCADMappingReadCause::kOther:
      break;
  }
  return "other";
}

HRESULT XCADMappingParser::TranslateToMappingTable(VRNUnicodeString text,
                                                   const VRNBaseUnknown& owner,
                                                   XCADMappingTable& table,
                                                   XCADMappingReadReport& report) {
  // Reset first, so that a report used for an earlier read keeps nothing of it.
  report = XCADMappingReadReport();
  int references_before = 0, instances_before = 0;
  // The table may already hold references, so the report gives the growth: 2 before and 5 after is
  // reported as 3.
  CountContent(table, references_before, instances_before);
  xcad::interchange::ReadDetail detail;
  // The plain operation's read, noting what it finds.
  const HRESULT status = xcad::interchange::ReadText(std::move(text), owner, table, true, &detail);
  int references_after = 0, instances_after = 0;
  CountContent(table, references_after, instances_after);
  report.status = status;
  if (FAILED(status)) {
    // A failed read is never reported with the cause that stands for no fault.
    report.cause =
        detail.cause == XCADMappingReadCause::kNone ? XCADMappingReadCause::kOther : detail.cause;
  }
  report.reason = VRNUnicodeString(std::move(detail.reason));
  report.xcadId = VRNUnicodeString(std::move(detail.xcad_id));
  report.offset = detail.offset;
  report.line = detail.line;
  report.column = detail.column;
  report.version = detail.version;
  report.enveloped = detail.enveloped;
  // Computed for a failed read too, so the caller can see whether the table changed despite the
  // refusal.
  report.references = references_after - references_before;
  report.instances = instances_after - instances_before;
  return status;
}
