// The read report: the read of TranslateToMappingTable, with what it found kept as data, and
// the wording and placing of a refusal.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "MappingNodeInternal.h"
#include "MappingReadDetailInternal.h"
#include "MappingReaderInternal.h"
#include "VRNOmxJsonObject.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingPrivateObject.h"
#include "JsonTextInternal.h"
#include "VRNOmxJsonInternal.h"
#include "rapidjson/error/en.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"

#include "XCADLoggerInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcad::interchange {
namespace {

using xcad::mapping::FieldAccess;

using reader::kInstances;
using reader::kReferences;
using reader::View;

// Finds where an element of the first "References" member of a JSON text starts, or an element
// of the first "Instances" member of that element: the places a document's reader names.
class ElementLocator : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ElementLocator> {
 public:
  ElementLocator(std::string_view text, int reference, int instance)
      : text_(text), reference_(reference), instance_(instance) {}

  long long Find() {
    rapidjson::MemoryStream stream(text_.data(), text_.size());
    stream_ = &stream;
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream,
                                                                                         *this);
    return found_;
  }

  bool Default() { return Value(false); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    key_.assign(text, length);
    after_ = Tell();
    return true;
  }
  bool StartObject() { return Value(true); }
  bool StartArray() { return Value(true); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  enum Role : std::uint8_t { kDocument, kReferenceList, kTarget, kInstanceList, kOther };

  long long Tell() const { return static_cast<long long>(stream_->Tell()); }

  // A value starts: a container (just opened) when `open`, else a scalar (just read).
  bool Value(bool open) {
    // The parser calls the handler for a bracket before it passes it.
    long long start = open ? Tell() : after_;
    if (!open) {
      while (start < static_cast<long long>(text_.size()) &&
             std::strchr(" \t\r\n,:", text_[start]) != nullptr) {
        ++start;
      }
    }
    Role role = kOther;
    if (roles_.empty()) {
      role = kDocument;
    } else if (roles_.back() == kDocument && key_ == kReferences && !references_seen_) {
      references_seen_ = true;
      role = kReferenceList;
    } else if (roles_.back() == kReferenceList && ++references_ == reference_) {
      if (instance_ < 0 || !open) return Found(instance_ < 0 ? start : -1);
      role = kTarget;
    } else if (roles_.back() == kTarget && key_ == kInstances && !instances_seen_) {
      instances_seen_ = true;
      role = kInstanceList;
    } else if (roles_.back() == kInstanceList && ++instances_ == instance_) {
      return Found(start);
    }
    if (open) roles_.push_back(role);
    after_ = open ? Tell() + 1 : Tell();
    return true;
  }

  bool Close() {
    if (!roles_.empty()) {
      if (roles_.back() == kTarget) return Found(-1);  // the instance is not there
      roles_.pop_back();
    }
    after_ = Tell() + 1;
    return true;
  }

  bool Found(long long offset) {
    found_ = offset;
    return false;
  }

  std::string_view text_;
  const int reference_;
  const int instance_;
  rapidjson::MemoryStream* stream_ = nullptr;
  std::vector<Role> roles_;
  std::string key_;
  long long after_ = 0;
  long long found_ = -1;
  int references_ = -1;
  int instances_ = -1;
  bool references_seen_ = false;
  bool instances_seen_ = false;
};

}  // namespace

// What is wrong with a text that the JSON model's loader refused: the first fault in the order
// of the text, and where it stands. The parser is given only the bytes before the first NUL
// byte or the first byte that is not valid UTF-8 (a bounded stream: nothing past them is read);
// when it finds nothing wrong before them, that byte is the fault.
void DiagnoseNotJson(std::string_view text, ReadDetail& detail) {
  detail.cause = XCADMappingReadCause::kNotJson;
  if (text.empty()) {
    detail.reason = "The text is not JSON: it is empty.";
    return;
  }
  const std::size_t nul = std::min(text.find('\0'), text.size());
  const std::size_t end = xcad::json::ValidUtf8Length(text.data(), nul);
  // Counts the nesting, which the loader bounds.
  struct Depth : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Depth> {
    int depth = 0;
    bool too_deep = false;
    bool StartObject() { return Open(); }
    bool StartArray() { return Open(); }
    bool EndObject(rapidjson::SizeType) { return --depth, true; }
    bool EndArray(rapidjson::SizeType) { return --depth, true; }
    bool Open() {
      too_deep = ++depth > VRNOmxJsonObject::kMaxDepth;
      return !too_deep;
    }
  } handler;
  // The bytes before `end` are valid UTF-8: the parser need not check the encoding.
  rapidjson::MemoryStream stream(text.data(), end);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result =
      reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream,
                                                                                           handler);
  if (handler.too_deep) {
    detail.reason = "The text is not JSON the reader accepts: it nests deeper than " +
                    std::to_string(VRNOmxJsonObject::kMaxDepth) + " levels.";
    detail.offset = static_cast<long long>(stream.Tell()) - 1;
  } else if (result.IsError() && (result.Offset() < end || end == text.size())) {
    std::string error = rapidjson::GetParseError_En(result.Code());
    if (!error.empty() && error.back() == '.') error.pop_back();
    if (!error.empty()) error[0] = static_cast<char>(std::tolower(error[0]));
    detail.reason = "The text is not JSON: " + error + ".";
    detail.offset = static_cast<long long>(result.Offset());
  } else if (end < text.size()) {
    detail.reason = end == nul ? "The text is not JSON: it holds a NUL character."
                               : "The text is not JSON: it holds bytes that are not UTF-8.";
    detail.offset = static_cast<long long>(end);
  } else {
    detail.reason = "The text is not JSON the reader accepts: a string escapes a lone surrogate.";
  }
}

// An identifier or key quoted for a reason sentence: as a JSON string literal, so that control
// characters in it are escaped wherever the sentence is shown.
std::string Quoted(std::string_view text) { return xcad::json::Quote(text); }

void RefusalNotes::Note(std::string reason, XCADMappingReadCause cause, std::string id,
                        long long offset, int reference, int instance) {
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
  return "Reference" + (id != nullptr ? " " + Quoted(*id) : std::string()) + " (element " +
         std::to_string(reference + 1) + " of \"References\")";
}

}  // namespace

void RefusalNotes::Reference(int reference, const std::string_view* id, long long offset,
                             const Predicate& predicate) {
  if (detail_ == nullptr) return;
  Note(ReferenceSubject(reference, id) + " " + predicate.text + ".", predicate.cause,
       id != nullptr ? std::string(*id) : std::string(), offset, reference, -1);
}

void RefusalNotes::NotAnObject(int reference, long long offset) {
  if (detail_ == nullptr) return;
  Note("Element " + std::to_string(reference + 1) + " of \"References\" is not an object.",
       XCADMappingReadCause::kWrongType, "", offset, reference, -1);
}

void RefusalNotes::HoldInstance(int instance, const std::string_view* id, long long offset,
                                const Predicate& predicate) {
  if (detail_ == nullptr || held_.has_value()) return;
  held_ = Held{instance,      id != nullptr ? std::string(*id) : std::string(),
               id != nullptr, offset,
               predicate,     false};
}

void RefusalNotes::HoldNotAnObject(int instance, long long offset) {
  if (detail_ == nullptr || held_.has_value()) return;
  held_ = Held{instance, "", false, offset, {"", XCADMappingReadCause::kWrongType}, true};
}

void RefusalNotes::HoldNotAnArray() {
  if (detail_ == nullptr || held_.has_value()) return;
  held_ = Held{-1, "", false, -1, {"", XCADMappingReadCause::kWrongType}, false};
}

void RefusalNotes::ReleaseHeld(int reference, std::string_view id, long long offset) {
  if (detail_ == nullptr || !held_.has_value()) return;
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
    reason = "E" + place.substr(1) + " is not an object.";
  } else {
    reason = "Instance" + (held.has_id ? " " + Quoted(held.id) : std::string()) + " (" + place +
             ") " + held.predicate.text + ".";
  }
  Note(std::move(reason), held.predicate.cause, std::move(held.id), held.offset, reference,
       held.instance);
}

std::string MissingKeysReason(std::vector<std::string_view> missing) {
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
  for (const XCADMappingInstance& held : list) {
    const XCADMappingPrivateObject& other = FieldAccess::Object(held);
    if (View(FieldAccess::XCADID(other)) == View(FieldAccess::XCADID(object))) {
      return {"repeats the XCAD identifier " + Quoted(View(FieldAccess::XCADID(object))) +
                  " of an earlier instance (PLM identifier " +
                  Quoted(View(FieldAccess::TesmoID(other))) + ")",
              kDuplicate};
    }
  }
  for (const XCADMappingInstance& held : list) {
    const XCADMappingPrivateObject& other = FieldAccess::Object(held);
    if (View(FieldAccess::TesmoID(other)) == View(FieldAccess::TesmoID(object))) {
      return {"repeats the PLM identifier " + Quoted(View(FieldAccess::TesmoID(object))) +
                  " of instance " + Quoted(View(FieldAccess::XCADID(other))),
              kDuplicate};
    }
  }
  return {"is refused by its reference", XCADMappingReadCause::kOther};
}

Predicate ExplainReferenceClash(const XCADMappingReference& reference,
                                const XCADMappingReferenceList& held,
                                const XCADMappingReferenceList* staged) {
  constexpr XCADMappingReadCause kDuplicate = XCADMappingReadCause::kDuplicateId;
  const XCADMappingPrivateObject& object = FieldAccess::Object(reference);
  const std::string_view xcad_id = View(FieldAccess::XCADID(object));
  const std::string_view tesmo_id = View(FieldAccess::TesmoID(object));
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
  if (detail.offset < 0 || detail.offset > static_cast<long long>(text.size())) return;
  const std::string_view before = text.substr(0, static_cast<std::size_t>(detail.offset));
  const std::size_t line_start =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  detail.line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  detail.column = 1;
  for (std::size_t i = line_start; i < before.size(); ++i) {
    // A character per UTF-8 lead byte.
    if ((static_cast<unsigned char>(before[i]) & 0xC0) != 0x80) ++detail.column;
  }
}

// Completes the detail of a read that returned `status`; `kept` is the JSON text the document
// read (empty when the text was read as it was parsed).
void Conclude(HRESULT status, std::string_view kept, ReadDetail& detail) {
  if (SUCCEEDED(status)) {
    // A damaged envelope whose payload still read as a table.
    const int version = detail.version;
    const bool enveloped = detail.enveloped;
    detail = ReadDetail();
    detail.version = version;
    detail.enveloped = enveloped;
    return;
  }
  if (detail.reason.empty()) {
    detail.reason = status == E_OUTOFMEMORY ? "Memory ran out while reading the text."
                                            : "The text was refused.";
    detail.cause = XCADMappingReadCause::kOther;
  }
  if (!kept.empty() && detail.offset < 0 && detail.reference_element >= 0) {
    detail.offset = ElementLocator(kept, detail.reference_element, detail.instance_element).Find();
  }
  if (!kept.empty() && detail.line == 0) SetLineAndColumn(kept, detail);
}

}  // namespace xcad::interchange

namespace {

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
    case XCADMappingReadCause::kOther:
      break;
  }
  return "other";
}

HRESULT XCADMappingParser::TranslateToMappingTable(VRNUnicodeString text,
                                                   const VRNBaseUnknown& owner,
                                                   XCADMappingTable& table,
                                                   XCADMappingReadReport& report) {
  report = XCADMappingReadReport();
  int references_before = 0, instances_before = 0;
  CountContent(table, references_before, instances_before);
  xcad::interchange::ReadDetail detail;
  // The same choice of reading as the plain operation's: with lines wanted, the document reads.
  const HRESULT status = xcad::interchange::ReadText(std::move(text), owner, table,
                                                     !xcad::diagnostics::LogLinesWanted(), &detail);
  int references_after = 0, instances_after = 0;
  CountContent(table, references_after, instances_after);
  report.status = status;
  if (FAILED(status)) {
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
  report.references = references_after - references_before;
  report.instances = instances_after - instances_before;
  return status;
}
