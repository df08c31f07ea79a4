// The JSON trees behind the platform's JSON model: parsing, copying and serializing.
#include "VRNOmxJsonInternal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <system_error>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "ByteScanInternal.h"
#include "JsonTextInternal.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace xcad::json {
namespace {

// Iterative parsing keeps the reader off the call stack whatever the nesting; the encoding is
// checked while the strings are read; the whole text must be one value (no "stop when done");
// numbers are handed over as text and converted by the handler.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
    rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

using Reader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, HeapAllocator>;

// Raw bytes are validated by the reader, but a \u escape of a lone low surrogate decodes to the
// three bytes ED B0..BF xx, which are not UTF-8. Every encoded surrogate starts with ED A0..BF.
bool HasEncodedSurrogate(const char* text, rapidjson::SizeType length) {
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  const auto* end = at + length;
  for (; at < end; ++at) {
    if (*at == 0xED && at + 1 < end && at[1] >= 0xA0) return true;
  }
  return false;
}

// True when the number written in `text` (JSON syntax, out of the range of a double) is too
// large rather than too small: its decimal order of magnitude is positive.
bool Overflows(const char* text, const char* end) {
  const char* const exponent_at =
      std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
  long long magnitude = 0;  // order of the first significant digit, before the exponent
  bool found = false;
  bool fraction = false;
  long long integer_digits = 0;
  long long leading_fraction_zeros = 0;
  for (const char* at = text; at < exponent_at; ++at) {
    if (*at == '.') {
      fraction = true;
    } else if (*at >= '0' && *at <= '9') {
      if (*at != '0') found = true;
      if (!fraction && found) ++integer_digits;
      if (fraction && !found) ++leading_fraction_zeros;
    }
  }
  magnitude = integer_digits > 0 ? integer_digits - 1 : -(leading_fraction_zeros + 1);
  long long exponent = 0;
  if (exponent_at < end) {
    const char* at = exponent_at + 1;
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+')) ++at;
    for (; at < end && exponent < (1LL << 40); ++at) exponent = exponent * 10 + (*at - '0');
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

// The scalar events that a handler passes on unchanged to the document it feeds; the
// handlers below add the events they treat in their own way.
class ScalarForwarder {
 public:
  explicit ScalarForwarder(Document& document) : document_(document) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  bool Int(int value) { return document_.Int(value); }
  bool Uint(unsigned value) { return document_.Uint(value); }
  bool Int64(std::int64_t value) { return document_.Int64(value); }
  bool Uint64(std::uint64_t value) { return document_.Uint64(value); }
  bool Double(double value) { return document_.Double(value); }

 protected:
  Document& document_;
};

// Forwards the reader's events to the document that builds the tree, refusing nesting deeper
// than kMaxDepth and strings that decode to invalid UTF-8.
class CheckedHandler : public ScalarForwarder {
 public:
  CheckedHandler(Document& document, const rapidjson::InsituStringStream& stream)
      : ScalarForwarder(document), stream_(stream) {}

  // Numbers come as their text (the reader has checked the syntax) and are converted here:
  // integers of 64 bits exactly, reals correctly rounded, so that they write out and read
  // back unchanged.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    Number number;
    return ReadNumber(text, length, number) && EmitNumber(number, document_);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return Valid(text, length) && document_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return Valid(text, length) && document_.Key(text, length, copy);
  }
  bool StartObject() { return Enter() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType count) {
    --depth_;
    return document_.EndObject(count);
  }
  bool StartArray() { return Enter() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType count) {
    --depth_;
    return document_.EndArray(count);
  }

 private:
  bool Enter() {
    if (++depth_ > deepest_) deepest_ = depth_;
    return depth_ <= VRNOmxJsonObject::kMaxDepth;
  }
  // A string is decoded in place from its start: when it had no escape, its text runs up to
  // the closing quote that the stream has just passed, and it needs no check.
  bool Valid(const char* text, rapidjson::SizeType length) const {
    const auto raw = static_cast<std::size_t>(stream_.src_ - 1 - text);
    return raw == length || !HasEncodedSurrogate(text, length);
  }

  const rapidjson::InsituStringStream& stream_;
  int depth_ = 0;

 public:
  /// Deepest nesting seen.
  int deepest_ = 0;
};

// Feeds a document from a text parsed in place through the checked handler (the document's
// strings then point into the text).
struct InsituParse {
  rapidjson::InsituStringStream stream;
  bool ok = false;
  int deepest = 0;
  bool operator()(Document& document) {
    CheckedHandler handler(document, stream);
    Reader reader;
    ok = !ParseText<kParseFlags>(reader, stream, handler).IsError();
    deepest = handler.deepest_;
    return ok;
  }
};

// Replays a value into a document that lives in another tree's pool, copying every string (a
// value parsed in place points into its own tree's text) and sizing containers exactly.
class CopyingHandler : public ScalarForwarder {
 public:
  explicit CopyingHandler(Document& document) : ScalarForwarder(document) {}

  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    return document_.RawNumber(text, length, true);
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return document_.String(text, length, true);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    return document_.Key(text, length, true);
  }
  bool StartObject() { return document_.StartObject(); }
  bool EndObject(rapidjson::SizeType count) { return document_.EndObject(count); }
  bool StartArray() { return document_.StartArray(); }
  bool EndArray(rapidjson::SizeType count) { return document_.EndArray(count); }
};

struct CopyFrom {
  const Value& source;
  bool operator()(Document& document) {
    CopyingHandler handler(document);
    return source.Accept(handler);
  }
};

// Member or element `index` of `parent`, or nullptr when it has none.
Value* Step(Value* parent, std::uint32_t index) {
  if (parent == nullptr) return nullptr;
  if (parent->IsObject()) {
    if (index >= parent->MemberCount()) return nullptr;
    return &(parent->MemberBegin() + index)->value;
  }
  if (parent->IsArray()) {
    if (index >= parent->Size()) return nullptr;
    return &(*parent)[index];
  }
  return nullptr;
}

Value* Walk(const Anchor* anchor, Value& root) {
  if (anchor == nullptr) return &root;
  return Step(Walk(anchor->parent.get(), root), anchor->index);
}

// Length of the valid UTF-8 sequence at `at` (RFC 3629: no overlong forms, no surrogates, at
// most U+10FFFF), or 0 when the bytes there are not one.
std::size_t SequenceLength(const unsigned char* at, const unsigned char* end) {
  const unsigned char lead = at[0];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - at) < length) return 0;
  if (at[1] < low || at[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at[i] < 0x80 || at[i] > 0xBF) return 0;
  }
  return length;
}

// Compact text of a tree through the project's one compact writer. Strings go through its
// escaper as they are: every string of a tree is valid UTF-8.
void WriteCompact(const Value& value, CompactWriter& out) {
  switch (value.GetType()) {
    case rapidjson::kNullType:
      out.Raw("null");
      break;
    case rapidjson::kFalseType:
      out.Raw("false");
      break;
    case rapidjson::kTrueType:
      out.Raw("true");
      break;
    case rapidjson::kObjectType: {
      out.Raw('{');
      bool first = true;
      for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        if (!first) out.Raw(',');
        first = false;
        out.String(std::string_view(it->name.GetString(), it->name.GetStringLength()));
        out.Raw(':');
        WriteCompact(it->value, out);
      }
      out.Raw('}');
      break;
    }
    case rapidjson::kArrayType: {
      out.Raw('[');
      bool first = true;
      for (auto it = value.Begin(); it != value.End(); ++it) {
        if (!first) out.Raw(',');
        first = false;
        WriteCompact(*it, out);
      }
      out.Raw(']');
      break;
    }
    case rapidjson::kStringType:
      out.String(std::string_view(value.GetString(), value.GetStringLength()));
      break;
    case rapidjson::kNumberType:
      if (value.IsDouble()) {
        const double number = value.GetDouble();
        if (!(number - number == 0)) {  // not finite: never produced by the loader or the puts
          out.Raw("null");
          break;
        }
        char digits[32];
        const char* end = rapidjson::internal::dtoa(number, digits);
        out.Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
      } else if (value.IsInt()) {
        out.Int(value.GetInt());
      } else if (value.IsUint()) {
        out.Int(value.GetUint());
      } else if (value.IsInt64()) {
        out.Int(value.GetInt64());
      } else {
        out.Int(value.GetUint64());
      }
      break;
  }
}

std::size_t ChunkSizeFor(std::size_t text_size) {
  constexpr std::size_t kMinChunk = 64 * 1024;
  constexpr std::size_t kMaxChunk = 4 * 1024 * 1024;
  return std::clamp(text_size / 2, kMinChunk, kMaxChunk);
}

}  // namespace

bool Number::IsInt() const {
  switch (kind) {
    case kInt64:
      return int64 >= std::numeric_limits<int>::min() && int64 <= std::numeric_limits<int>::max();
    case kUint64:
      return uint64 <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    case kDouble:
      break;
  }
  return false;
}

bool ReadNumber(const char* text, std::size_t length, Number& out) {
  const char* const end = text + length;
  const bool integral =
      std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
  if (integral) {
    if (*text == '-') {
      std::int64_t value = 0;
      const auto [at, error] = std::from_chars(text, end, value);
      if (error == std::errc() && at == end) {
        out.kind = Number::kInt64;
        out.int64 = value;
        return true;
      }
    } else {
      std::uint64_t value = 0;
      const auto [at, error] = std::from_chars(text, end, value);
      if (error == std::errc() && at == end) {
        out.kind = Number::kUint64;
        out.uint64 = value;
        return true;
      }
    }
    // Beyond 64 bits: kept as a real.
  }
  double value = 0;
  const auto [at, error] = std::from_chars(text, end, value);
  if (error == std::errc::result_out_of_range) {
    if (Overflows(text, end)) return false;  // no JSON real can hold it
    value = *text == '-' ? -0.0 : 0.0;       // below the smallest real: zero
  } else if (error != std::errc() || at != end) {
    return false;
  }
  out.kind = Number::kDouble;
  out.real = value;
  return true;
}

std::uint64_t& TextParses() {
  thread_local std::uint64_t parses = 0;
  return parses;
}

Value& Node::Get() {
  if (!anchored) return storage->document;
  if (cached != nullptr && generation == storage->generation) return *cached;
  Value* found = Step(Walk(parent.get(), storage->document), index);
  if (found == nullptr || found->GetType() != type) {
    // The member this view was on has been replaced: the view goes on with an empty value of
    // its own rather than reading someone else's.
    storage = std::make_shared<Storage>(type, kBuiltChunkSize);
    anchored = false;
    parent.reset();
    self.reset();
    depth = 1;
    cached = nullptr;
    return storage->document;
  }
  cached = found;
  generation = storage->generation;
  return *found;
}

std::shared_ptr<Node> NewTreeNode(rapidjson::Type type) {
  auto node = std::make_shared<Node>();
  node->storage = std::make_shared<Storage>(type, kBuiltChunkSize);
  node->type = type;
  return node;
}

std::shared_ptr<Node> NewRootNode(std::shared_ptr<Storage> storage) {
  auto node = std::make_shared<Node>();
  node->type = storage->document.GetType();
  node->storage = std::move(storage);
  return node;
}

const std::shared_ptr<const Anchor>& Node::Position() {
  if (anchored && self == nullptr) self = std::make_shared<const Anchor>(Anchor{parent, index});
  return self;
}

std::shared_ptr<Node> NewChildNode(Node& parent, std::uint32_t index, Value& value) {
  auto node = std::make_shared<Node>();
  node->storage = parent.storage;
  node->anchored = true;
  node->parent = parent.Position();
  node->index = index;
  node->depth = parent.depth + 1;
  node->type = value.GetType();
  node->cached = &value;
  node->generation = parent.storage->generation;
  return node;
}

namespace {

// Whether the bytes are valid UTF-8, and, with `refuse_nul`, hold no NUL byte.
template <bool refuse_nul>
bool CheckUtf8(const char* text, std::size_t length) {
  using text_detail::BytesBelow;
  using text_detail::kHighBits;
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  const auto* end = at + length;
  while (at < end) {
    if (end - at >= 8) {  // ASCII runs eight bytes at a time
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      const bool has_zero = refuse_nul && BytesBelow(word, 1) != 0;
      if ((word & kHighBits) == 0 && !has_zero) {
        at += 8;
        continue;
      }
    }
    if (*at < 0x80) {
      if (refuse_nul && *at == 0) return false;
      ++at;
      continue;
    }
    const std::size_t sequence = SequenceLength(at, end);
    if (sequence == 0) return false;
    at += sequence;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(const char* text, std::size_t length) { return CheckUtf8<false>(text, length); }

TextScan ScanJsonText(const char* text, std::size_t length) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text);
  const auto* end = begin + length;
  const unsigned char* at = begin;
  TextScan scan;
  // Once a backslash is seen, only one followed by "u" tells more; once such a one is seen,
  // none does.
  Backslashes backslashes = Backslashes::kAll;
  while (at < end) {
    // Runs of plain ASCII are passed 64 bytes at a time, then 32 (a byte more is read); the
    // block of 32 that holds a byte to look at is entered at that byte.
    while (end - at > 64 && !AnyTextMark64(reinterpret_cast<const char*>(at), backslashes)) {
      at += 64;
    }
    if (end - at > 32) {
      const char* block = reinterpret_cast<const char*>(at);
      const unsigned marks = TextMarks(block, backslashes) | TextMarks(block + 16, backslashes)
                                                                 << 16;
      if (marks == 0) {
        at += 32;
        continue;
      }
      at += std::countr_zero(marks);
    }
    if (*at == 0) break;
    if (*at == '\\') {
      scan.backslash = true;
      backslashes = Backslashes::kBeforeU;
      if (at + 1 < end && at[1] == 'u') {
        scan.unicode_escape = true;
        backslashes = Backslashes::kNone;
      }
    }
    const std::size_t sequence = *at < 0x80 ? 1 : SequenceLength(at, end);
    if (sequence == 0) break;
    at += sequence;
  }
  scan.unreadable = static_cast<std::size_t>(at - begin);
  return scan;
}

namespace {

// A NUL byte is never valid in JSON text, and the reader's streams would take it for the end.
// The whole text is checked up front, which also spares the reader's own encoding check a
// sequence cut short by the end of the text (it would read past the end).
bool Parsable(const std::string& text) {
  return !text.empty() && text.size() < std::numeric_limits<rapidjson::SizeType>::max() &&
         CheckUtf8<true>(text.data(), text.size());
}

}  // namespace

HRESULT Parse(std::string&& text, std::shared_ptr<Storage>& out) {
  if (!Parsable(text)) return E_FAIL;
  auto storage = std::make_shared<Storage>(rapidjson::kNullType, ChunkSizeFor(text.size()));
  storage->text = std::move(text);
  storage->source_size = storage->text.size();
  InsituParse parse{rapidjson::InsituStringStream(storage->text.data())};
  storage->document.Populate(parse);
  if (!parse.ok) {
    text = std::move(storage->text);
    return E_FAIL;
  }
  storage->depth_bound = parse.deepest;
  out = std::move(storage);
  return S_OK;
}

int DepthOf(const Value& value) {
  int deepest = 0;
  if (value.IsObject()) {
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      deepest = std::max(deepest, DepthOf(it->value));
    }
    return deepest + 1;
  }
  if (value.IsArray()) {
    for (auto it = value.Begin(); it != value.End(); ++it)
      deepest = std::max(deepest, DepthOf(*it));
    return deepest + 1;
  }
  return 0;
}

void DeepCopy(const Value& source, Value& target, Allocator& allocator) {
  Document copy(rapidjson::kNullType, &allocator);
  CopyFrom replay{source};
  copy.Populate(replay);
  target = static_cast<Value&>(copy);  // moves the copied tree, which lives in `allocator`
}

std::string Serialize(const Value& value, bool pretty, std::size_t reserve) {
  if (!pretty) {
    CompactWriter writer(std::max<std::size_t>(reserve, 256));
    WriteCompact(value, writer);
    return writer.Take();
  }
  PrettyBuffer buffer(nullptr, std::max<std::size_t>(reserve, 256));
  PrettyWriter writer(buffer);
  SetPrettyStyle(writer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void AppendValidString(std::string_view text, CompactWriter& out) {
  const std::size_t start = out.Size();
  if (out.String(text) && !IsValidUtf8(text.data(), text.size())) {
    out.Truncate(start);
    out.String(ValidUtf8(text));
  }
}

std::string ValidUtf8(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  std::string repaired;
  repaired.reserve(text.size());
  while (at < end) {
    const std::size_t length = SequenceLength(at, end);
    if (length == 0) {
      repaired += "\xEF\xBF\xBD";
      ++at;
    } else {
      repaired.append(reinterpret_cast<const char*>(at), length);
      at += length;
    }
  }
  return repaired;
}

}  // namespace xcad::json
