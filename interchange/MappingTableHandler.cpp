// The handler of JSON events that reads mapping texts of versions 7 to 12.
#include "MappingTableHandlerInternal.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MappingTableWriterInternal.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonInternal.h"
#include "VRNOmxJsonObject.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingPrivateTable.h"
#include "XCADPrivateAccess.h"

namespace xcad::interchange::reader {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
      return Refuse(detail, E_FAIL, XCADMappingReadCause::kMissingKey,
                    "The text has no \"References\" member.");
    }
    if (!array->IsArray()) {
      return Refuse(detail, kJsonReadFailure, XCADMappingReadCause::kWrongType,
                    "\"References\" is not an array.");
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

  void HoldInstance(const Predicate& predicate) {
    std::string_view id;
    notes_.HoldInstance(instance_element_, IdOf(instance_fields_, id), instance_start_, predicate);
  }

  void NoteReference(const Predicate& predicate) {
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

}  // namespace

bool ReadWhileParsing(char* data, std::size_t size, const VRNBaseUnknown& owner,
                      XCADMappingTable& table, HRESULT& status, ReadDetail* detail) {
  return TableHandler::Read(data, size, owner, table, status, detail);
}

HRESULT ReadReferenceArray(const JsonValue& document, XCADMappingTable& table, const Rules& rules,
                           ReadDetail* detail) {
  return TableHandler::ReadReferences(document, table, rules, detail);
}

HRESULT ReadInstanceArray(const JsonValue* array, XCADMappingReference& reference,
                          const Rules& rules) {
  return TableHandler::ReadInstances(array, reference, rules);
}

}  // namespace xcad::interchange::reader
