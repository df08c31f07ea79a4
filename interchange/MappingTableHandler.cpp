// The one code that turns a mapping text of versions 6 to 12 into references and instances.
#include "MappingTableHandlerInternal.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MappingEnvelopeInternal.h"
#include "MappingTableWriterInternal.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonInternal.h"
#include "VRNOmxJsonObject.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingPrivateTable.h"
#include "XCADPrivateAccess.h"
#include "rapidjson/error/en.h"

// The parser copies a string from a stream one character at a time, unless it has a bulk copy
// for that kind of stream (it has them for its own string streams): this is the one for the
// envelope's stream, which copies the plain runs of a string at once.
template <>
template <>
inline void rapidjson::GenericReader<
    rapidjson::UTF8<>, rapidjson::UTF8<>,
    xcad::json::HeapAllocator>::ScanCopyUnescapedString(xcad::interchange::EnvelopeStream& is,
                                                        StackStream<char>& os) {
  const std::string_view run = is.TakePlainRun();
  if (!run.empty()) {
    std::memcpy(os.Push(static_cast<rapidjson::SizeType>(run.size())), run.data(), run.size());
  }
}

namespace xcad::interchange::reader {
namespace {
// How an envelope's text is parsed as it is inflated: strings come as copies, which the handler
// keeps where it needs them.
constexpr unsigned kStreamFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
class TableHandler;
}  // namespace
}  // namespace xcad::interchange::reader

// A string of an envelope's text that lies whole in one piece and holds no escape is handed to
// the handler from the piece, without the copy into the parser's stack that other strings get.
// It runs for every string and member name: it is inlined into the parser's loop, with the
// handler's String and Key.
template <>
template <>
inline RAPIDJSON_FORCEINLINE void
rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, xcad::json::HeapAllocator>::
    ParseString<xcad::interchange::reader::kStreamFlags, xcad::interchange::EnvelopeStream,
                xcad::interchange::reader::TableHandler>(
        xcad::interchange::EnvelopeStream& is, xcad::interchange::reader::TableHandler& handler,
        bool isKey);

// White space between tokens, passed a piece at a time (as RapidJSON does for its own string
// streams).
template <>
inline void rapidjson::SkipWhitespace(xcad::interchange::EnvelopeStream& is) {
  is.SkipWhitespace();
}

namespace xcad::interchange::reader {
namespace {

constexpr std::uint64_t kNoOrigin = 0;

// "The text is not JSON: <the parser's error>."
std::string NotJsonReason(rapidjson::ParseErrorCode code) {
  std::string error = rapidjson::GetParseError_En(code);
  if (!error.empty() && error.back() == '.') error.pop_back();
  if (!error.empty()) error[0] = static_cast<char>(std::tolower(error[0]));
  return "The text is not JSON: " + error + ".";
}

constexpr XCADMappingReadCause kMissing = XCADMappingReadCause::kMissingKey;

// The kind of refusal of a node whose mandatory keys are not all valued (`reads`, with the
// fields read): a key missing, or every unvalued one there with a value of another type.
XCADMappingReadCause UnvaluedCause(
    std::initializer_list<std::pair<const KeyRead*, const FieldValue*>> reads) {
  for (const auto& [read, value] : reads) {
    if (!read->valued && value->kind == FieldValue::kAbsent) return kMissing;
  }
  return XCADMappingReadCause::kWrongType;
}

// One event of a member kept for later (see TableHandler): its kind, its text or flag, and
// where the parser stood.
struct Event {
  enum Kind : std::uint8_t { kKey, kString, kBool, kOther, kStartObject, kStartArray, kEnd };
  Kind kind;
  bool flag;
  std::string_view text;
  long long position;
};

// A member of a version-6 "References" or "RefInstances" object: its name, and the fields of
// its value when that is an object.
struct V6Member {
  std::string_view name;
  bool object = false;
  Fields fields;
};

// A root member that version 6 reads as an object of named members.
struct V6Object {
  bool present = false;
  bool object = false;
  std::vector<V6Member> members;

  // The members in ascending order of their names, each name once with its first member (the
  // order in which the JSON model lists an object's keys).
  std::vector<const V6Member*> Sorted() const {
    std::vector<const V6Member*> sorted;
    sorted.reserve(members.size());
    for (const V6Member& member : members) sorted.push_back(&member);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const V6Member* a, const V6Member* b) { return a->name < b->name; });
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(),
                    [](const V6Member* a, const V6Member* b) { return a->name == b->name; }),
        sorted.end());
    return sorted;
  }
};

// Copies of strings that the parser hands over only for the length of a call (a text read as it
// is inflated is not parsed in place), kept, NUL-terminated, until Clear. The memory of the
// first block stays for the next element.
class TextStore {
 public:
  std::string_view Keep(std::string_view text) {
    const std::size_t needed = text.size() + 1;
    if (blocks_.empty() || blocks_.back().size - used_ < needed) {
      const std::size_t size = std::max(kBlockSize, needed);
      blocks_.push_back(Block{std::make_unique<char[]>(size), size});
      used_ = 0;
    }
    char* at = blocks_.back().data.get() + used_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    used_ += needed;
    return std::string_view(at, text.size());
  }

  void Clear() {
    if (blocks_.size() > 1) blocks_.erase(blocks_.begin() + 1, blocks_.end());
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlockSize = 4096;
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;
};

// Turns the JSON events of a mapping text into references and instances: the one code that does
// so. It is fed by the parser while a whole text is parsed once (ReadText), or by the values of
// a document that the private entry points are given (ReadReferences, ReadInstances, ...: the
// JSON model's values emit the same events).
//
// A text is parsed in place, or, for an envelope, as it is inflated: its strings are then copied
// where they are kept (TextStore), for as long as the element they belong to is read.
//
// Parsing a text, the handler follows the text's order: with "version" read first (the
// writer's order), the references are judged as they end; "References" or "RefInstances" met
// before "version" are kept as their events (their strings stay in the text) and judged once
// the version is known. Version 6 is judged at the end, its members in the order of their
// names. The table is changed only once the text has proved to be JSON; the log lines of the
// read (the indented input, written from the same events, the lines of refused elements and
// the dump) wait until then, and go out in the order of the format's rules.
//
// An element is judged when it ends. A reference is judged before its instances (which stand
// inside it): the lines of its instances are held until the reference is accepted, and dropped
// when it is refused.
class TableHandler {
 public:
  // A noted offset of kSearchFrom - n or less says "the start of the element after offset n".
  static constexpr long long kSearchFrom = -2;

  TableHandler(const TableHandler&) = delete;
  TableHandler& operator=(const TableHandler&) = delete;

  // Reads a whole text, parsed once in place. `data` holds `size` bytes followed by a NUL byte.
  static HRESULT ReadText(char* data, std::size_t size, const VRNBaseUnknown& owner,
                          XCADMappingTable& table, ReadDetail* detail) {
    TableHandler handler(&table, xcad::diagnostics::LogLinesWanted());
    ReadDetail noted;
    std::string original;
    handler.NoteInto(detail, noted);
    if (detail != nullptr) handler.original_ = &original;
    const HRESULT status = handler.Parse(data, size, owner);
    if (handler.TakeNotes(status, detail, noted) && size != 0) {
      // Places are told in lines and columns of the text as it was given. Parsed in place, a
      // text changes only where its strings end (a NUL byte for the closing quote) unless it
      // holds escapes: only then was it copied before the parse.
      SetLineAndColumn(original.empty() ? std::string_view(data, size) : original, *detail);
    }
    return status;
  }

  // Reads the JSON text of an envelope's payload as it is inflated, parsed once. `opened` is the
  // status of the inflate: when it fails, the read has changed nothing and noted nothing, and
  // its status is `opened`.
  static HRESULT ReadEnvelope(const EnvelopePayload& payload, const VRNBaseUnknown& owner,
                              XCADMappingTable& table, ReadDetail* detail, HRESULT& opened) {
    TableHandler handler(&table, xcad::diagnostics::LogLinesWanted());
    ReadDetail noted;
    handler.NoteInto(detail, noted);
    handler.payload_ = &payload;
    EnvelopeStream stream(payload, handler.lines_wanted_);
    const HRESULT status = handler.ParseStream(stream, owner, opened);
    if (FAILED(opened)) return opened;
    if (handler.TakeNotes(status, detail, noted) && stream.Size() != 0) {
      // The places need the text, which is inflated again for them.
      LocateInEnvelope(payload, *detail);
    }
    return status;
  }

  // "References" of a document of versions 7 to 12, read into `table`.
  static HRESULT ReadReferences(const JsonValue& document, XCADMappingTable& table,
                                const Rules& rules) {
    TableHandler handler(&table, xcad::diagnostics::LogLinesWanted());
    handler.layout_ = kArrayLayout;
    handler.rules_ = rules;
    handler.Feed(document, kReferences, kRootReferences);
    const HRESULT status = handler.ArrayResult();
    handler.Commit();
    return status;
  }

  // "Instances" of a reference node of versions 7 to 12, read into `reference`: the instances
  // added before a refused one stay.
  static HRESULT ReadInstances(const JsonValue* array, XCADMappingReference& reference,
                               const Rules& rules) {
    if (array == nullptr || !array->IsArray()) return kJsonReadFailure;
    if (array->Empty()) return S_OK;
    TableHandler handler(nullptr, false);
    handler.rules_ = rules;
    handler.instance_list_ = &reference.GetInstances();
    Grow(*handler.instance_list_, array->Size());
    handler.roles_.push_back(kInstanceArray);
    for (const JsonValue& element : array->GetArray()) {
      if (FAILED(handler.instances_status_)) break;
      element.Accept(handler);
    }
    return handler.instances_status_;
  }

  // "References" (and "RefInstances") of a version-6 document, read into `table`.
  static HRESULT ReadReferencesV6(const JsonValue& document, XCADMappingTable& table) {
    TableHandler handler(&table, false);
    handler.layout_ = kV6Layout;
    handler.Feed(document, kReferences, kRootReferences);
    handler.Feed(document, kRefInstances, kRootRefInstances);
    TableWriter writer(table, 1);
    return handler.FinishV6(writer);
  }

  // "RefInstances" of a version-6 document, read into `reference`.
  static HRESULT ReadInstancesV6(const JsonValue& document, XCADMappingReference& reference) {
    TableHandler handler(nullptr, false);
    handler.layout_ = kV6Layout;
    handler.Feed(document, kRefInstances, kRootRefInstances);
    return handler.FinishV6Instances(reference);
  }

  // Events of the parser, and of a document's values.
  bool Null() {
    if (pretty_ && !pretty_->Null()) return false;
    return Scalar(Event::kOther, {}, false);
  }
  bool Bool(bool flag) {
    if (pretty_ && !pretty_->Bool(flag)) return false;
    if (Fields* fields = FieldsBeingRead()) {
      ReadFieldValue(*fields, Event::kBool, {}, flag);
      return true;
    }
    return Scalar(Event::kBool, {}, flag);
  }
  bool Int(int) { return Scalar(Event::kOther, {}, false); }
  bool Uint(unsigned) { return Scalar(Event::kOther, {}, false); }
  bool Int64(std::int64_t) { return Scalar(Event::kOther, {}, false); }
  bool Uint64(std::uint64_t) { return Scalar(Event::kOther, {}, false); }
  bool Double(double) { return Scalar(Event::kOther, {}, false); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    // The loader's conversion decides which numbers a text may hold.
    xcad::json::Number number;
    if (!xcad::json::ReadNumber(text, length, number)) {
      return Stop(
          "The text is not JSON the reader accepts: a number is beyond the range of a "
          "real.");
    }
    if (pretty_ && !xcad::json::EmitNumber(number, *pretty_)) return false;
    if (recording_ == nullptr && Role() == kRoot && root_key_ == kRootVersion) {
      root_key_ = kRootOther;
      SetVersion(number.IsInt(), static_cast<int>(number.int64 + number.uint64));
      return true;
    }
    return Scalar(Event::kOther, {}, false);
  }
  RAPIDJSON_FORCEINLINE bool String(const char* text, rapidjson::SizeType length, bool copy) {
    if (!Checked(text, length, copy)) return false;
    if (pretty_ && !pretty_->String(text, length)) return false;
    std::string_view value(text, length);
    if (Fields* fields = FieldsBeingRead()) {
      // A member value of the reference or instance being read: the common event, handled
      // here without the general dispatch. Only a field's text is kept.
      if (slot_ == nullptr) return true;
      // A text of the piece being parsed is kept only if the piece ends before its node does
      // (KeepPieceTexts).
      if (copy && (stream_ == nullptr || !stream_->InPiece(value.data())))
        value = (fields == &instance_fields_ ? instance_texts_ : reference_texts_).Keep(value);
      ReadFieldValue(*fields, Event::kString, value, false);
      return true;
    }
    if (copy) value = Keep(value, false);
    return Scalar(Event::kString, value, false);
  }
  RAPIDJSON_FORCEINLINE bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    if (!Checked(text, length, copy)) return false;
    if (pretty_ && !pretty_->Key(text, length)) return false;
    if (Fields* fields = FieldsBeingRead()) {
      ReadFieldKey(*fields, std::string_view(text, length));
      return true;
    }
    std::string_view name(text, length);
    if (copy) name = Keep(name, true);
    if (recording_ != nullptr) return Record(Event::kKey, name, false);
    OnKey(name);
    return true;
  }
  bool StartObject() { return Start(true); }
  bool StartArray() { return Start(false); }
  bool EndObject(rapidjson::SizeType) {
    if (pretty_ && !pretty_->EndObject()) return false;
    return End();
  }
  bool EndArray(rapidjson::SizeType) {
    if (pretty_ && !pretty_->EndArray()) return false;
    return End();
  }

 private:
  // What a container being parsed is to the reader.
  enum ContainerRole : std::uint8_t {
    kSkipped,
    kRoot,
    kReferenceArray,
    kReference,
    kInstanceArray,
    kInstance,
    kV6Members,
    kV6Node,
  };
  enum RootKey : std::uint8_t { kRootOther, kRootVersion, kRootReferences, kRootRefInstances };
  // How "References" is read, once the version is known.
  enum Layout : std::uint8_t { kUnknownLayout, kArrayLayout, kV6Layout, kNoLayout };
  enum VersionState : std::uint8_t { kNoVersion, kReadable, kUnreadable };
  // What the first "References" member holds.
  enum ValueKind : std::uint8_t { kAbsentValue, kArrayValue, kObjectValue, kScalarValue };

  // `lines`: whether the traces of the read (the indented input, the dump) are wanted.
  TableHandler(XCADMappingTable* table, bool lines)
      : table_(table),
        lines_wanted_(lines),
        hold_lines_(table != nullptr && xcad::diagnostics::RefusalLinesWanted()) {}

  // Notes what the read finds into `noted`, a copy of `detail`, when a detail is asked for.
  void NoteInto(ReadDetail* detail, ReadDetail& noted) {
    defer_lines_ = xcad::diagnostics::RefusalLinesWanted();
    if (detail != nullptr) {
      noted = *detail;
      detail_ = &noted;
      notes_ = RefusalNotes(&noted);
    }
    given_ = detail;
  }

  // Hands what the read noted to `detail`; true when the read failed and the place of its
  // refusal is still to be told in lines and columns.
  bool TakeNotes(HRESULT status, ReadDetail* detail, ReadDetail& noted) const {
    if (detail == nullptr) return false;
    // A text that is not JSON is refused as such, whatever its elements were found to be.
    if (!not_json_) *detail = std::move(noted);
    return FAILED(status) && detail->line == 0;
  }

  // The parse of a whole text and what follows it.
  HRESULT Parse(char* data, std::size_t size, const VRNBaseUnknown& owner) {
    if (size >= std::numeric_limits<rapidjson::SizeType>::max()) {
      return NotJson("The text is too long to be JSON the reader accepts.", -1);
    }
    if (size == 0) return NotJson("The text is not JSON: it is empty.", -1);
    // A NUL byte or bytes that are not UTF-8 make the text unreadable: the first of them is the
    // fault, unless the parse finds one of the syntax before it (the parse stops at a NUL byte,
    // which it takes for the end of the text).
    const xcad::json::TextScan scan = xcad::json::ScanJsonText(data, size);
    const std::size_t bad = scan.unreadable;
    surrogates_possible_ = scan.unicode_escape;
    if (original_ != nullptr && scan.backslash) original_->assign(data, size);
    head_ = data;
    whole_text_ = true;
    std::optional<xcad::json::PrettyBuffer> buffer;
    std::optional<xcad::json::PrettyWriter> pretty;
    if (lines_wanted_ && bad == size) StartPretty(size, buffer, pretty);
    // Numbers come as their text, converted as the loader converts them; strings are decoded in
    // place, and stay in the text for the whole read.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, xcad::json::HeapAllocator>
        reader;
    rapidjson::InsituStringStream stream(data);
    cursor_ = &stream.src_;
    const rapidjson::ParseResult result = xcad::json::ParseText<kFlags>(reader, stream, *this);
    cursor_ = nullptr;
    pretty_ = nullptr;
    std::optional<std::uint64_t> unreadable;
    if (bad < size) unreadable = bad;
    return Judge(result, unreadable, bad < size && data[bad] == '\0', owner, buffer);
  }

  // The parse of an envelope's text as it is inflated, and what follows it; `opened` receives
  // the status of the inflate, checked to its end before anything is judged.
  HRESULT ParseStream(EnvelopeStream& stream, const VRNBaseUnknown& owner, HRESULT& opened) {
    if (!stream.Start() || stream.Size() == 0) {
      opened = stream.Finish();
      return FAILED(opened) ? opened : NotJson("The text is not JSON: it is empty.", -1);
    }
    // The pre-scan's findings come with the pieces; a \u escape stands before the end of its
    // string, so it is known by the time the string is handed over.
    surrogates_ = stream.UnicodeEscape();
    head_ = stream.Buffer();
    origin_ = stream.Origin();
    whole_text_ = false;
    std::optional<xcad::json::PrettyBuffer> buffer;
    std::optional<xcad::json::PrettyWriter> pretty;
    if (lines_wanted_) StartPretty(static_cast<std::size_t>(payload_->capacity()), buffer, pretty);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, xcad::json::HeapAllocator>
        reader;
    cursor_ = stream.Cursor();
    stream_ = &stream;
    stream.SetPieceEndHook(&KeepPieceTexts, this);
    const rapidjson::ParseResult result =
        xcad::json::ParseText<kStreamFlags>(reader, stream, *this);
    stream.SetPieceEndHook(nullptr, nullptr);
    stream_ = nullptr;
    cursor_ = nullptr;
    pretty_ = nullptr;
    opened = stream.Finish();
    if (FAILED(opened)) return opened;
    if (stop_string_end_ >= 0) stop_offset_ = StringStart(*payload_, stop_string_end_);
    return Judge(result, stream.Unreadable(), stream.UnreadableIsNul(), owner, buffer);
  }

  void StartPretty(std::size_t size, std::optional<xcad::json::PrettyBuffer>& buffer,
                   std::optional<xcad::json::PrettyWriter>& pretty) {
    buffer.emplace(nullptr, size + size / 2 + 64);
    pretty.emplace(*buffer);
    xcad::json::SetPrettyStyle(*pretty);
    pretty_ = &*pretty;
  }

  // What a parse that ended with `result` makes of the text, whose first unreadable byte (a NUL
  // when `nul`) stands at `unreadable`, if it has one.
  HRESULT Judge(const rapidjson::ParseResult& result, std::optional<std::uint64_t> unreadable,
                bool nul, const VRNBaseUnknown& owner,
                const std::optional<xcad::json::PrettyBuffer>& buffer) {
    if (unreadable && (!result.IsError() || result.Offset() >= *unreadable)) {
      return NotJson(nul ? "The text is not JSON: it holds a NUL character."
                         : "The text is not JSON: it holds bytes that are not UTF-8.",
                     static_cast<long long>(*unreadable));
    }
    if (result.IsError()) {
      if (result.Code() == rapidjson::kParseErrorTermination && !stop_reason_.empty()) {
        return NotJson(stop_reason_,
                       stop_offset_ >= 0 ? stop_offset_ : static_cast<long long>(result.Offset()));
      }
      return NotJson(NotJsonReason(result.Code()), static_cast<long long>(result.Offset()));
    }
    return Finish(owner, buffer ? std::string_view(buffer->GetString(), buffer->GetSize())
                                : std::string_view());
  }

  // The text is JSON: its content is read into the table.
  HRESULT Finish(const VRNBaseUnknown& owner, std::string_view pretty) {
    if (!root_object_ || !has_member_) {
      Log("XCAD JSON EMPTY OR INVALID");
      return Refuse(detail_, E_FAIL,
                    root_object_ ? XCADMappingReadCause::kUnsupportedVersion
                                 : XCADMappingReadCause::kWrongType,
                    "The text is JSON but not an object with members.");
    }
    table_->SetOwner(owner);
    if (lines_wanted_) {
      XCADLogger::log(VRNUnicodeString(pretty),
                      VRNUnicodeString("Input Mapping Table JSON String"));
    }
    if (version_state_ != kReadable) {
      Log("CANNOT READ VERSION ON XCAD JSON");
      return Refuse(detail_, kJsonReadFailure, XCADMappingReadCause::kUnsupportedVersion,
                    "The text has no \"version\" that is an integer.");
    }
    XCADPrivateAccess::GetPrivate(*table_)->SetVersion(version_);
    if (detail_ != nullptr) detail_->version = version_;
    HRESULT status = E_FAIL;
    if (layout_ == kNoLayout) {
      Refuse(detail_, E_FAIL, XCADMappingReadCause::kUnsupportedVersion,
             "Version " + std::to_string(version_) +
                 " is not supported: the reader reads versions 6 to 12.");
      Log(version_ <= 5 ? "UNSUPPORTED VERSION ( version < 6 )"
                        : "UNSUPPORTED VERSION ( version > 11 )");
    } else {
      Replay(recorded_references_, kRootReferences);
      Replay(recorded_ref_instances_, kRootRefInstances);
      if (layout_ == kV6Layout) {
        TableWriter writer(*table_, 1, &staged_);
        status = FinishV6(writer);
      } else {
        status = ArrayResult();
      }
      Commit();
    }
    for (const HeldLine& line : deferred_) {
      xcad::diagnostics::LogRefusal(line.message, VRNUnicodeString(line.label));
    }
    deferred_.clear();
    if (lines_wanted_) {
      XCADLogger::log(XCADLogger::ToString(*table_),
                      VRNUnicodeString("MappingTable at the end of parsing"));
    }
    return status;
  }

  HRESULT NotJson(const std::string& reason, long long offset) {
    not_json_ = true;
    if (given_ != nullptr && given_->reason.empty()) {
      given_->reason = reason;
      given_->cause = XCADMappingReadCause::kNotJson;
      given_->offset = offset;
    }
    return E_FAIL;
  }

  // Ends the parse: the text is not what the JSON model's loader accepts.
  bool Stop(std::string reason, long long offset = -1) {
    stop_reason_ = std::move(reason);
    stop_offset_ = offset;
    return false;
  }

  // Before the piece being parsed is replaced: the field texts of the nodes being read that
  // still point into it are kept.
  static void KeepPieceTexts(void* self) {
    auto& handler = *static_cast<TableHandler*>(self);
    handler.KeepPieceTexts(handler.reference_fields_, handler.reference_texts_);
    handler.KeepPieceTexts(handler.instance_fields_, handler.instance_texts_);
  }
  void KeepPieceTexts(Fields& fields, TextStore& store) {
    for (FieldValue* field : fields.All()) {
      if (field->kind == FieldValue::kString && stream_->InPiece(field->text.data())) {
        field->text = store.Keep(field->text);
      }
    }
  }

  // A string of the text, decoded in place or copied (`copy`). A \u escape may decode to a lone
  // surrogate, which is not UTF-8; the text holds none when the pre-scan found no backslash
  // followed by "u" (the parser's place in the text is not current while it reads a string, so
  // that the string's own escapes are not known). The place is where the string's content
  // starts: for a copy, found once the parse has ended from where the string ends.
  bool Checked(const char* text, std::size_t length, bool copy) {
    if (!*surrogates_ || !HasEncodedSurrogate(text, length)) return true;
    constexpr const char* kReason =
        "The text is not JSON the reader accepts: a string escapes a lone surrogate.";
    if (!copy) return Stop(kReason, text - head_);
    stop_string_end_ = Position();
    return Stop(kReason);
  }

  // Where a string copied by the parser is kept, outside the reference or instance being read
  // (String keeps the texts of their fields): with the version-6 node whose field it may be,
  // with the events kept for later, or nowhere (it is not kept beyond the call).
  std::string_view Keep(std::string_view text, bool key) {
    TextStore* store = nullptr;
    if (recording_ != nullptr) {
      store = &kept_texts_;
    } else {
      switch (Role()) {
        case kV6Members:
          if (key) store = &kept_texts_;
          break;
        case kV6Node:
          if (!key && slot_ != nullptr) store = &kept_texts_;
          break;
        default:
          break;
      }
    }
    return store != nullptr ? store->Keep(text) : text;
  }

  // The offset of the content of the string whose closing quote stands just before `end`, in
  // the text of `payload`: the text before it is JSON up to there, so that strings and their
  // escapes are told apart by a count of quotes and backslashes.
  static long long StringStart(const EnvelopePayload& payload, long long end) {
    long long at = 0;
    long long start = -1;
    bool in_string = false;
    bool escaped = false;
    ReadPieces(payload, [&](std::string_view piece) {
      for (const char c : piece) {
        if (at == end - 1) return false;
        if (!in_string) {
          if (c == '"') {
            in_string = true;
            start = at;
          }
        } else if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == '"') {
          in_string = false;
        }
        ++at;
      }
      return true;
    });
    return start >= 0 ? start + 1 : -1;
  }

  // Tells the place of a refusal in the text of `payload`: the start of an element that was
  // noted only by where the search for it begins (NextElement), and its line and column.
  static void LocateInEnvelope(const EnvelopePayload& payload, ReadDetail& detail) {
    if (detail.offset <= kSearchFrom) {
      const long long from = kSearchFrom - detail.offset;
      long long at = 0;
      detail.offset = -1;
      ReadPieces(payload, [&](std::string_view piece) {
        for (const char c : piece) {
          if (at >= from && (c == '\0' || std::strchr(" \t\r\n,", c) == nullptr)) {
            detail.offset = at;
            return false;
          }
          ++at;
        }
        return true;
      });
      // The search ran to the end of the text.
      if (detail.offset < 0) detail.offset = std::max(at, from);
    }
    LineCounter counter(detail.offset);
    ReadPieces(payload, [&](std::string_view piece) { return counter.Feed(piece); });
    counter.Apply(detail);
  }

  static bool HasEncodedSurrogate(const char* text, std::size_t length) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    const auto* end = at + length;
    for (; at < end; ++at) {
      if (*at == 0xED && at + 1 < end && at[1] >= 0xA0) return true;
    }
    return false;
  }

  // The value of the document's member `key`, given as the parser would give it.
  void Feed(const JsonValue& document, std::string_view key, RootKey root_key) {
    const JsonValue* value = FindMember(document, key);
    if (value == nullptr) return;
    if (root_key == kRootReferences) references_seen_ = true;
    if (root_key == kRootRefInstances) ref_instances_seen_ = true;
    roles_.assign(1, kRoot);
    root_key_ = root_key;
    value->Accept(*this);
  }

  // Keeps an event of a member read before the version; false never (the parse goes on).
  bool Record(Event::Kind kind, std::string_view text, bool flag) {
    recording_->push_back(Event{kind, flag, text, Position()});
    if (kind == Event::kStartObject || kind == Event::kStartArray) ++recording_depth_;
    if (kind == Event::kEnd) --recording_depth_;
    if (recording_depth_ == 0 && kind != Event::kKey) recording_ = nullptr;
    return true;
  }

  // Reads the kept events of a root member as if they came now.
  void Replay(const std::vector<Event>& events, RootKey root_key) {
    if (events.empty()) return;
    roles_.assign(1, kRoot);
    root_key_ = root_key;
    replaying_ = true;
    for (const Event& event : events) {
      replay_position_ = event.position;
      switch (event.kind) {
        case Event::kKey:
          OnKey(event.text);
          break;
        case Event::kString:
        case Event::kBool:
        case Event::kOther:
          OnScalar(event.kind, event.text, event.flag);
          break;
        case Event::kStartObject:
        case Event::kStartArray:
          OnEnter(event.kind == Event::kStartObject);
          break;
        case Event::kEnd:
          OnLeave();
          break;
      }
    }
    replaying_ = false;
  }

  bool Scalar(Event::Kind kind, std::string_view text, bool flag) {
    if (recording_ != nullptr) return Record(kind, text, flag);
    OnScalar(kind, text, flag);
    return true;
  }

  bool Start(bool object) {
    if (++depth_ > VRNOmxJsonObject::kMaxDepth) {
      return Stop("The text is not JSON the reader accepts: it nests deeper than " +
                  std::to_string(VRNOmxJsonObject::kMaxDepth) + " levels.");
    }
    if (pretty_ && !(object ? pretty_->StartObject() : pretty_->StartArray())) return false;
    if (recording_ != nullptr) {
      return Record(object ? Event::kStartObject : Event::kStartArray, {}, false);
    }
    OnEnter(object);
    return true;
  }

  bool End() {
    --depth_;
    if (recording_ != nullptr) return Record(Event::kEnd, {}, false);
    OnLeave();
    return true;
  }

  // Where the parser is in the text (-1 when the handler is fed by a document).
  long long Position() const {
    if (replaying_) return replay_position_;
    return cursor_ != nullptr ? *cursor_ - head_ + static_cast<long long>(*origin_) : -1;
  }
  // The parser calls the handler for a bracket before it passes it: where the container that
  // the parser opens starts, and where what follows the bracket it opens or closes starts.
  long long Opening() const { return Position(); }
  long long Past() const {
    const long long position = Position();
    return position >= 0 ? position + 1 : -1;
  }

  // The start of the element that follows `after` (the end of the previous element or the
  // opening bracket): past white space and the comma.
  // In a text read as it is inflated, what lies before the parser's place may be gone: the
  // offset then says where the search begins (kSearchFrom - after), and the search is made on
  // the refusal's path once the parse has ended (LocateInEnvelope).
  long long NextElement(long long after) const {
    if (after < 0 || head_ == nullptr) return -1;
    if (!whole_text_) return kSearchFrom - after;
    while (head_[after] != '\0' && std::strchr(" \t\r\n,", head_[after]) != nullptr) ++after;
    return after;
  }

  // The XCAD identifier of a node, when it has one as text (null otherwise).
  static const std::string_view* IdOf(const Fields& fields, std::string_view& id) {
    return AsString(fields.xcad_id, id) ? &id : nullptr;
  }

  ContainerRole Role() const { return roles_.empty() ? kSkipped : roles_.back(); }

  // The fields of the reference or instance node whose members the parser is giving now, when
  // it is one (its events are neither kept for later nor read as version 6); null otherwise.
  Fields* FieldsBeingRead() {
    if (recording_ != nullptr || roles_.empty()) return nullptr;
    switch (roles_.back()) {
      case kReference:
        return &reference_fields_;
      case kInstance:
        return &instance_fields_;
      default:
        return nullptr;
    }
  }

  // Where lines go that are written as they come: held until the text is known to be JSON when
  // it is being parsed, else to the logger.
  HeldLines* Lines() { return defer_lines_ ? &deferred_ : nullptr; }

  void Emit(HeldLines& lines) {
    for (HeldLine& line : lines) {
      if (defer_lines_) {
        deferred_.push_back(std::move(line));
      } else {
        xcad::diagnostics::LogRefusal(line.message, VRNUnicodeString(line.label));
      }
    }
    lines.clear();
  }

  void SetVersion(bool readable, int version) {
    version_state_ = readable ? kReadable : kUnreadable;
    version_ = version;
    if (!readable || version < 6 || version > 12) {
      layout_ = kNoLayout;
    } else if (version == 6) {
      layout_ = kV6Layout;
    } else {
      layout_ = kArrayLayout;
      rules_ = RulesOf(version);
    }
  }

  // Works out the tag of an identifier of the element being read, when it is the value that the
  // element's field keeps (the first of its name) and the duplicate check that will judge the
  // element uses an index, into `tags`, and hands it to that check: what the check looks at is
  // fetched while the rest of the element is read, and the identifier is hashed once.
  template <typename Check>
  void Announce(const Fields& fields, Event::Kind kind, std::string_view text, Check* check,
                IdTags& tags) {
    if (check == nullptr || !check->Indexed() || kind != Event::kString || slot_ == nullptr ||
        slot_->kind != FieldValue::kAbsent) {
      return;
    }
    const bool xcad = slot_ == &fields.xcad_id;
    if (!xcad && slot_ != &fields.tesmo_id) return;
    const std::uint32_t tag = IdSet::Tag(text);
    (xcad ? tags.xcad : tags.tesmo) = tag;
    check->Announce(tag, xcad);
  }

  // A member value of a reference or instance node.
  void Fill(Fields& fields, Event::Kind kind, std::string_view text, bool flag) {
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
    slot->kind = kind == Event::kString ? FieldValue::kString
                 : kind == Event::kBool ? FieldValue::kBool
                                        : FieldValue::kOther;
    slot->flag = flag;
    slot->text = text;
  }

  // A member name of the reference or instance node whose fields are `fields`: where its value
  // goes ("Instances" of an instance is no field). This and ReadFieldValue run for every member
  // read, inlined into the parser's callbacks.
  [[gnu::always_inline]] void ReadFieldKey(Fields& fields, std::string_view name) {
    slot_ = Slot(fields, name.data(), name.size());
    if (&fields == &instance_fields_ && slot_ == &fields.instances) slot_ = nullptr;
  }

  // A member value of the reference or instance node whose fields are `fields`, announced to
  // the duplicate check that will judge the node.
  [[gnu::always_inline]] void ReadFieldValue(Fields& fields, Event::Kind kind,
                                             std::string_view text, bool flag) {
    if (&fields == &instance_fields_) {
      Announce(fields, kind, text, &instance_checker_, instance_tags_);
    } else {
      Announce(fields, kind, text, writer_ ? &*writer_ : nullptr, reference_tags_);
    }
    Fill(fields, kind, text, flag);
  }

  void OnKey(std::string_view name) {
    switch (Role()) {
      case kRoot:
        has_member_ = true;
        root_key_ = kRootOther;
        if (name == kVersion) {
          if (!version_seen_) {
            version_seen_ = true;
            root_key_ = kRootVersion;
          }
        } else if (name == kReferences) {
          if (!references_seen_) {
            references_seen_ = true;
            root_key_ = kRootReferences;
            if (layout_ == kUnknownLayout) StartRecording(recorded_references_);
          }
        } else if (name == kRefInstances) {
          if (!ref_instances_seen_) {
            ref_instances_seen_ = true;
            root_key_ = kRootRefInstances;
            if (layout_ == kUnknownLayout) StartRecording(recorded_ref_instances_);
          }
        }
        return;
      case kReference:
        ReadFieldKey(reference_fields_, name);
        return;
      case kInstance:
        ReadFieldKey(instance_fields_, name);
        return;
      case kV6Members:
        v6_target_->members.push_back(V6Member{name, false, Fields()});
        return;
      case kV6Node:
        slot_ = Slot(v6_target_->members.back().fields, name.data(), name.size());
        if (slot_ == &v6_target_->members.back().fields.instances) slot_ = nullptr;
        return;
      default:
        return;
    }
  }

  void StartRecording(std::vector<Event>& events) {
    if (replaying_) return;
    recording_ = &events;
    recording_depth_ = 0;
  }

  void OnScalar(Event::Kind kind, std::string_view text, bool flag) {
    switch (Role()) {
      case kRoot:
        if (root_key_ == kRootVersion) SetVersion(false, -1);
        if (root_key_ == kRootReferences) references_kind_ = kScalarValue;
        if (root_key_ == kRootRefInstances) v6_instances_.present = true;
        root_key_ = kRootOther;
        return;
      case kReferenceArray:
        if (SUCCEEDED(failed_)) {
          // An element that is not an object.
          failed_ = kJsonReadFailure;
          ++reference_element_;
          notes_.NotAnObject(reference_element_, NextElement(after_element_));
        }
        return;
      case kReference:
        ReadFieldValue(reference_fields_, kind, text, flag);
        return;
      case kInstanceArray:
        if (SUCCEEDED(instances_status_)) {
          instances_status_ = kJsonReadFailure;
          ++instance_element_;
          notes_.HoldNotAnObject(instance_element_, NextElement(after_instance_));
        }
        return;
      case kInstance:
        ReadFieldValue(instance_fields_, kind, text, flag);
        return;
      case kV6Node:
        Fill(v6_target_->members.back().fields, kind, text, flag);
        return;
      default:
        return;
    }
  }

  void OnEnter(bool object) {
    ContainerRole role = kSkipped;
    switch (Role()) {
      case kSkipped:
        if (!roles_.empty() || root_seen_) break;
        root_seen_ = true;
        root_object_ = object;
        if (object) role = kRoot;
        break;
      case kRoot:
        if (root_key_ == kRootVersion) SetVersion(false, -1);
        if (root_key_ == kRootReferences) role = EnterReferences(object);
        if (root_key_ == kRootRefInstances) {
          v6_instances_.present = true;
          v6_instances_.object = object;
          if (object && layout_ == kV6Layout) {
            role = kV6Members;
            v6_target_ = &v6_instances_;
          }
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
        reference_texts_.Clear();
        if (detail_ != nullptr) {
          reference_start_ = Opening();
          instance_element_ = -1;
          notes_.NewReference();
        }
        reference_fields_.Clear();
        reference_tags_ = IdTags();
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
        Fill(reference_fields_, Event::kOther, {}, false);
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
        instance_texts_.Clear();
        if (detail_ != nullptr) instance_start_ = Opening();
        instance_fields_.Clear();
        instance_tags_ = IdTags();
        break;
      case kInstance:
        Fill(instance_fields_, Event::kOther, {}, false);
        break;
      case kV6Members:
        if (object) {
          v6_target_->members.back().object = true;
          role = kV6Node;
        }
        break;
      case kV6Node:
        Fill(v6_target_->members.back().fields, Event::kOther, {}, false);
        break;
    }
    roles_.push_back(role);
  }

  // The first "References" opens, the version being known.
  ContainerRole EnterReferences(bool object) {
    references_kind_ = object ? kObjectValue : kArrayValue;
    if (layout_ == kArrayLayout && !object) {
      writer_.emplace(*table_, 0, &staged_);
      if (detail_ != nullptr) after_element_ = Past();
      return kReferenceArray;
    }
    if (layout_ == kV6Layout && object) {
      v6_references_.present = true;
      v6_references_.object = true;
      v6_target_ = &v6_references_;
      return kV6Members;
    }
    if (layout_ == kV6Layout) v6_references_.present = true;
    return kSkipped;
  }

  void OnLeave() {
    const ContainerRole role = Role();
    roles_.pop_back();
    switch (role) {
      case kReference:
        FinishReferenceNode();
        if (detail_ != nullptr) after_element_ = Past();
        return;
      case kInstance:
        FinishInstanceNode();
        if (detail_ != nullptr) after_instance_ = Past();
        return;
      default:
        return;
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
    } else if (!AppendInstance(std::move(instance), *instance_list_, instance_checker_,
                               instance_tags_)) {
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
    if (FAILED(BuildReference(reference_fields_, rules_, reference, Lines()))) {
      failed_ = E_FAIL;
      if (detail_ != nullptr) {
        NoteReference(ExplainNode(reference_fields_, rules_, false));
      }
      return;
    }
    Emit(held_lines_);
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
    const HRESULT status = FinishReference(std::move(reference), instances, rules_, *writer_,
                                           Lines(), reference_tags_);
    if (FAILED(status)) {
      failed_ = status;
      if (detail_ != nullptr && SUCCEEDED(instances)) {
        NoteReference(writer_->Explain(*reference));
      }
    }
  }

  // The result of "References" read as an array, once it is read.
  HRESULT ArrayResult() {
    if (!references_seen_) {
      return Refuse(detail_, E_FAIL, XCADMappingReadCause::kMissingKey,
                    "The text has no \"References\" member.");
    }
    if (references_kind_ != kArrayValue) {
      return Refuse(detail_, kJsonReadFailure, XCADMappingReadCause::kWrongType,
                    "\"References\" is not an array.");
    }
    return failed_;
  }

  // Moves the references read into the table.
  void Commit() {
    if (table_ == nullptr || staged_.empty()) return;
    XCADMappingReferenceList& list = table_->GetReferences();
    if (list.empty()) {
      list.swap(staged_);
    } else {
      list.reserve(list.size() + staged_.size());
      for (XCADMappingReference& reference : staged_) FieldAccess::MoveAppend(list, reference);
      staged_.clear();
    }
  }

  // Version 6: "References" is an object with at most one member, named after the reference,
  // and "RefInstances" beside it holds that reference's instances, each named after the
  // instance.
  HRESULT FinishV6(TableWriter& writer) {
    if (!references_seen_ || !v6_references_.object) {
      return Refuse(detail_, E_FAIL, references_seen_ ? XCADMappingReadCause::kWrongType : kMissing,
                    "\"References\" of version 6 is missing or not an object.");
    }
    const std::vector<const V6Member*> members = v6_references_.Sorted();
    if (members.size() > 1) {
      return Refuse(detail_, E_FAIL, XCADMappingReadCause::kOther,
                    "\"References\" of version 6 holds " + std::to_string(members.size()) +
                        " references; the version holds at most one.");
    }
    if (members.empty()) return S_OK;
    const V6Member& member = *members.front();
    const std::string_view name = member.name;
    const std::string subject = "Reference " + Quoted(name) + " ";
    if (!member.object) {
      return Refuse(detail_, E_FAIL, XCADMappingReadCause::kWrongType,
                    subject + "is not an object.", name);
    }
    std::string_view tesmo_id;
    KeyRead reads[1] = {{kTesmoId, AsString(member.fields.tesmo_id, tesmo_id)}};
    if (!AllValued(reads, 1, Lines())) {
      return Refuse(detail_, E_FAIL, UnvaluedCause({{&reads[0], &member.fields.tesmo_id}}),
                    subject + MissingKeys(reads) + ".", name);
    }
    if (name.empty()) {
      return Refuse(detail_, E_FAIL, kMissing, "The reference of version 6 has an empty name.");
    }
    std::string_view stamp;
    VRNUnicodeString storage;
    const int version = StampOf(member.fields, stamp, storage);
    if (version < 0) return Refuse(detail_, E_FAIL, kMissing, subject + kNoStamp + ".", name);
    XCADMappingReference reference =
        FieldAccess::NewReference({name, tesmo_id, stamp, {}, {}, version, false});
    if (v6_instances_.present && FAILED(FinishV6Instances(reference))) return E_FAIL;
    if (writer.Append(XCADPrivateAccess::GetPrivate(reference))) return S_OK;
    if (detail_ == nullptr) return E_FAIL;
    const Predicate clash = writer.Explain(FieldAccess::Reference(reference));
    return Refuse(detail_, E_FAIL, clash.cause, subject + clash.text + ".", name);
  }

  // Version 6: every member of "RefInstances" is an instance of `reference`.
  HRESULT FinishV6Instances(XCADMappingReference& reference) {
    if (!v6_instances_.present || !v6_instances_.object) {
      return Refuse(detail_, kJsonReadFailure,
                    v6_instances_.present ? XCADMappingReadCause::kWrongType : kMissing,
                    "\"RefInstances\" is not an object.");
    }
    const std::string owner =
        " of reference " + Quoted(View(FieldAccess::XCADID(FieldAccess::Object(reference)))) + " ";
    XCADMappingInstanceList& list = reference.GetInstances();
    InstanceChecker checker;
    for (const V6Member* member : v6_instances_.Sorted()) {
      const std::string_view name = member->name;
      const Fields& fields = member->fields;
      std::string_view tesmo_id, ref_id;
      KeyRead reads[2] = {{kTesmoId, AsString(fields.tesmo_id, tesmo_id)},
                          {kRefId, AsString(fields.ref_id, ref_id)}};
      const std::string subject = "Instance " + Quoted(name) + owner;
      if (!AllValued(reads, 2, Lines())) {
        return Refuse(detail_, E_FAIL,
                      UnvaluedCause({{&reads[0], &fields.tesmo_id}, {&reads[1], &fields.ref_id}}),
                      subject + MissingKeys(reads) + ".", name);
      }
      if (name.empty()) {
        return Refuse(detail_, E_FAIL, kMissing, "An instance" + owner + "has an empty name.");
      }
      std::string_view stamp;
      VRNUnicodeString storage;
      const int version = StampOf(fields, stamp, storage);
      if (version < 0) return Refuse(detail_, E_FAIL, kMissing, subject + kNoStamp + ".", name);
      auto instance =
          FieldAccess::NewPrivateInstance({name, tesmo_id, stamp, {}, ref_id, version, false});
      // A refused instance is not moved from.
      if (!AppendInstance(std::move(instance), list, checker)) {
        if (detail_ == nullptr) return E_FAIL;
        const Predicate clash = ExplainInstanceClash(XCADPrivateAccess::GetPublic(*instance), list);
        return Refuse(detail_, E_FAIL, clash.cause, subject + clash.text + ".", name);
      }
    }
    return S_OK;
  }

  // The table being read into; null while instances are read into a given reference.
  XCADMappingTable* table_;
  // Whether the traces of the read go anywhere; whether the lines of instances wait for their
  // reference to be judged; whether every line waits for the end of the parse.
  const bool lines_wanted_;
  const bool hold_lines_;
  bool defer_lines_ = false;
  HeldLines deferred_;
  // The indented text of the input, written as it is parsed when the lines are wanted.
  xcad::json::PrettyWriter* pretty_ = nullptr;
  std::vector<ContainerRole> roles_;
  int depth_ = 0;
  // Whether a string may escape a lone surrogate: the pre-scan's finding, or the flag of the
  // stream, which its pieces update.
  bool surrogates_possible_ = false;
  const bool* surrogates_ = &surrogates_possible_;
  std::string stop_reason_;
  long long stop_offset_ = -1;
  // Where a copied string that stopped the parse ends (-1: none).
  long long stop_string_end_ = -1;
  // The document.
  bool root_seen_ = false;
  bool root_object_ = false;
  bool has_member_ = false;
  bool version_seen_ = false;
  bool references_seen_ = false;
  bool ref_instances_seen_ = false;
  RootKey root_key_ = kRootOther;
  VersionState version_state_ = kNoVersion;
  int version_ = 0;
  Layout layout_ = kUnknownLayout;
  ValueKind references_kind_ = kAbsentValue;
  Rules rules_ = kRulesV11;
  // Members read before the version, kept as their events.
  std::vector<Event>* recording_ = nullptr;
  int recording_depth_ = 0;
  std::vector<Event> recorded_references_;
  std::vector<Event> recorded_ref_instances_;
  bool replaying_ = false;
  long long replay_position_ = -1;
  // Version 6.
  V6Object v6_references_;
  V6Object v6_instances_;
  V6Object* v6_target_ = nullptr;
  // The first failure among the references; the ones after it are not read.
  HRESULT failed_ = S_OK;
  XCADMappingReferenceList staged_;
  std::optional<TableWriter> writer_;
  // The node being read and where its member values go.
  FieldValue* slot_ = nullptr;
  Fields reference_fields_;
  Fields instance_fields_;
  // The tags of the identifiers kept in reference_fields_ and instance_fields_, where worked out.
  IdTags reference_tags_;
  IdTags instance_tags_;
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
  // The caller's detail while a text is parsed (detail_ notes into a copy of it), and whether
  // the text proved not to be JSON.
  ReadDetail* given_ = nullptr;
  bool not_json_ = false;
  // The text as it was given, kept when a detail is asked for and the text holds escapes.
  std::string* original_ = nullptr;
  // The parser's place is *cursor_ - head_ + *origin_: head_ is the text, or the buffer of the
  // stream, whose first byte stands at *origin_ in the text. Only a text parsed in place is
  // whole (whole_text_).
  const char* const* cursor_ = nullptr;
  const char* head_ = nullptr;
  const std::uint64_t* origin_ = &kNoOrigin;
  bool whole_text_ = false;
  // The envelope whose text is read as it is inflated, if it is one, and its stream while it
  // is parsed.
  const EnvelopePayload* payload_ = nullptr;
  const EnvelopeStream* stream_ = nullptr;
  // Copies of the strings of a text read as it is inflated: those of the fields of the
  // reference and of the instance being read (taken when the piece that holds them ends), and
  // those kept for the whole read.
  TextStore reference_texts_;
  TextStore instance_texts_;
  TextStore kept_texts_;
  int reference_element_ = -1;
  int instance_element_ = -1;
  long long reference_start_ = -1;
  long long instance_start_ = -1;
  long long after_element_ = -1;
  long long after_instance_ = -1;
  RefusalNotes notes_{nullptr};
};

}  // namespace
}  // namespace xcad::interchange::reader

template <>
template <>
inline RAPIDJSON_FORCEINLINE void
rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, xcad::json::HeapAllocator>::
    ParseString<xcad::interchange::reader::kStreamFlags, xcad::interchange::EnvelopeStream,
                xcad::interchange::reader::TableHandler>(
        xcad::interchange::EnvelopeStream& is, xcad::interchange::reader::TableHandler& handler,
        bool isKey) {
  is.Take();  // the opening quote
  std::string_view run;
  bool success;
  if (is.TakeWholeString(run)) {
    const auto length = static_cast<SizeType>(run.size());
    success =
        isKey ? handler.Key(run.data(), length, true) : handler.String(run.data(), length, true);
  } else {
    // The plain part passed, the rest as the parser reads any string of a stream that is not
    // parsed in place.
    StackStream<char> copied(stack_);
    if (!run.empty()) {
      std::memcpy(copied.Push(static_cast<SizeType>(run.size())), run.data(), run.size());
    }
    ParseStringToStream<xcad::interchange::reader::kStreamFlags, UTF8<>, UTF8<>>(is, copied);
    RAPIDJSON_PARSE_ERROR_EARLY_RETURN_VOID;
    const auto length = static_cast<SizeType>(copied.Length()) - 1;
    const char* const text = copied.Pop();
    success = isKey ? handler.Key(text, length, true) : handler.String(text, length, true);
  }
  if (RAPIDJSON_UNLIKELY(!success)) RAPIDJSON_PARSE_ERROR(kParseErrorTermination, is.Tell());
}

namespace xcad::interchange::reader {

HRESULT ReadWhileParsing(char* data, std::size_t size, const VRNBaseUnknown& owner,
                         XCADMappingTable& table, ReadDetail* detail) {
  return TableHandler::ReadText(data, size, owner, table, detail);
}

HRESULT ReadWhileInflating(const EnvelopePayload& payload, const VRNBaseUnknown& owner,
                           XCADMappingTable& table, ReadDetail* detail, HRESULT& opened) {
  return TableHandler::ReadEnvelope(payload, owner, table, detail, opened);
}

HRESULT ReadReferenceArray(const JsonValue& document, XCADMappingTable& table, const Rules& rules) {
  return TableHandler::ReadReferences(document, table, rules);
}

HRESULT ReadInstanceArray(const JsonValue* array, XCADMappingReference& reference,
                          const Rules& rules) {
  return TableHandler::ReadInstances(array, reference, rules);
}

HRESULT ReadReferencesV6(const JsonValue& document, XCADMappingTable& table) {
  return TableHandler::ReadReferencesV6(document, table);
}

HRESULT ReadInstancesV6(const JsonValue& document, XCADMappingReference& reference) {
  return TableHandler::ReadInstancesV6(document, reference);
}

}  // namespace xcad::interchange::reader
