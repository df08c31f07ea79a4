// The JSON trees behind the platform's JSON model: parsing, copying and serializing.
#include "VRNOmxJsonInternal.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace xcad::json {
namespace {

// Iterative parsing keeps the reader off the call stack whatever the nesting; the encoding is
// checked while the strings are read; the whole text must be one value (no "stop when done").
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseInsituFlag;

using Reader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, HeapAllocator>;
using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, HeapAllocator>;

// Raw bytes are validated by the reader, but a \u escape of a lone low surrogate decodes to the
// three bytes ED B0..BF xx, which are not UTF-8. Every encoded surrogate starts with ED A0..BF.
// Only texts that hold a \u escape at all need the check (decided once per text).
bool HasEncodedSurrogate(const char* text, rapidjson::SizeType length) {
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  const auto* end = at + length;
  for (; at < end; ++at) {
    if (*at == 0xED && at + 1 < end && at[1] >= 0xA0) return true;
  }
  return false;
}

// Forwards the reader's events to the document that builds the tree, refusing nesting deeper
// than kMaxDepth and strings that decode to invalid UTF-8.
class CheckedHandler {
 public:
  CheckedHandler(Document& document, bool has_escapes)
      : document_(document), has_escapes_(has_escapes) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  bool Int(int value) { return document_.Int(value); }
  bool Uint(unsigned value) { return document_.Uint(value); }
  bool Int64(std::int64_t value) { return document_.Int64(value); }
  bool Uint64(std::uint64_t value) { return document_.Uint64(value); }
  bool Double(double value) { return document_.Double(value); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.RawNumber(text, length, copy);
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
  bool Valid(const char* text, rapidjson::SizeType length) const {
    return !has_escapes_ || !HasEncodedSurrogate(text, length);
  }

  Document& document_;
  const bool has_escapes_;
  int depth_ = 0;

 public:
  /// Deepest nesting seen.
  int deepest_ = 0;
};

// Feeds a document from an in-place text through the checked handler.
// Feeds a document from a text through the checked handler (in place: the document's strings
// point into the text).
template <typename Stream, unsigned kFlags>
struct CheckedParse {
  Stream stream;
  bool has_escapes;
  bool ok = false;
  int deepest = 0;
  bool operator()(Document& document) {
    CheckedHandler handler(document, has_escapes);
    Reader reader;
    ok = !reader.Parse<kFlags>(stream, handler).IsError();
    deepest = handler.deepest_;
    return ok;
  }
};

// Replays a value into a document that lives in another tree's pool, copying every string (a
// value parsed in place points into its own tree's text) and sizing containers exactly.
class CopyingHandler {
 public:
  explicit CopyingHandler(Document& document) : document_(document) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  bool Int(int value) { return document_.Int(value); }
  bool Uint(unsigned value) { return document_.Uint(value); }
  bool Int64(std::int64_t value) { return document_.Int64(value); }
  bool Uint64(std::uint64_t value) { return document_.Uint64(value); }
  bool Double(double value) { return document_.Double(value); }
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

 private:
  Document& document_;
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

// Compact text of a tree, written straight into the string that is handed out. Strings are
// copied in runs between the bytes that need an escape; non-ASCII bytes pass through as they
// are (every string of a tree is valid UTF-8).
class CompactWriter {
 public:
  explicit CompactWriter(std::size_t reserve) { out_.resize(std::max<std::size_t>(reserve, 256)); }

  void Write(const Value& value) {
    switch (value.GetType()) {
      case rapidjson::kNullType:
        Raw("null", 4);
        break;
      case rapidjson::kFalseType:
        Raw("false", 5);
        break;
      case rapidjson::kTrueType:
        Raw("true", 4);
        break;
      case rapidjson::kObjectType: {
        Raw("{", 1);
        bool first = true;
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
          if (!first) Raw(",", 1);
          first = false;
          String(it->name.GetString(), it->name.GetStringLength());
          Raw(":", 1);
          Write(it->value);
        }
        Raw("}", 1);
        break;
      }
      case rapidjson::kArrayType: {
        Raw("[", 1);
        bool first = true;
        for (auto it = value.Begin(); it != value.End(); ++it) {
          if (!first) Raw(",", 1);
          first = false;
          Write(*it);
        }
        Raw("]", 1);
        break;
      }
      case rapidjson::kStringType:
        String(value.GetString(), value.GetStringLength());
        break;
      case rapidjson::kNumberType:
        Number(value);
        break;
    }
  }

  std::string Take() {
    out_.resize(pos_);
    return std::move(out_);
  }

 private:
  char* Room(std::size_t count) {
    if (out_.size() - pos_ < count) out_.resize(std::max(out_.size() * 2, pos_ + count));
    return out_.data() + pos_;
  }
  void Raw(const char* text, std::size_t length) {
    std::memcpy(Room(length), text, length);
    pos_ += length;
  }

  void Number(const Value& value) {
    char* begin = Room(32);
    char* end;
    if (value.IsDouble()) {
      const double number = value.GetDouble();
      if (!(number - number == 0)) {  // not finite: never produced by the loader or the puts
        Raw("null", 4);
        return;
      }
      end = rapidjson::internal::dtoa(number, begin);
    } else if (value.IsInt()) {
      end = rapidjson::internal::i32toa(value.GetInt(), begin);
    } else if (value.IsUint()) {
      end = rapidjson::internal::u32toa(value.GetUint(), begin);
    } else if (value.IsInt64()) {
      end = rapidjson::internal::i64toa(value.GetInt64(), begin);
    } else {
      end = rapidjson::internal::u64toa(value.GetUint64(), begin);
    }
    pos_ += static_cast<std::size_t>(end - begin);
  }

  void String(const char* text, rapidjson::SizeType length) {
    static const char kHex[] = "0123456789abcdef";
    char* const begin = Room(static_cast<std::size_t>(length) * 6 + 2);
    char* out = begin;
    *out++ = '"';
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const auto* end = in + length;
    while (in < end) {
      const unsigned char c = *in++;
      if (c >= 0x20 && c != '"' && c != '\\') {
        *out++ = static_cast<char>(c);
        continue;
      }
      *out++ = '\\';
      switch (c) {
        case '"':
          *out++ = '"';
          break;
        case '\\':
          *out++ = '\\';
          break;
        case '\b':
          *out++ = 'b';
          break;
        case '\f':
          *out++ = 'f';
          break;
        case '\n':
          *out++ = 'n';
          break;
        case '\r':
          *out++ = 'r';
          break;
        case '\t':
          *out++ = 't';
          break;
        default:
          *out++ = 'u';
          *out++ = '0';
          *out++ = '0';
          *out++ = kHex[c >> 4];
          *out++ = kHex[c & 15];
          break;
      }
    }
    *out++ = '"';
    pos_ += static_cast<std::size_t>(out - begin);
  }

  std::string out_;
  std::size_t pos_ = 0;
};

std::size_t ChunkSizeFor(std::size_t text_size) {
  constexpr std::size_t kMinChunk = 64 * 1024;
  constexpr std::size_t kMaxChunk = 4 * 1024 * 1024;
  return std::clamp(text_size / 2, kMinChunk, kMaxChunk);
}

}  // namespace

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

// A NUL byte is never valid in JSON text, and the reader's streams would take it for the end.
bool Parsable(const std::string& text) {
  return !text.empty() && text.size() < std::numeric_limits<rapidjson::SizeType>::max() &&
         std::memchr(text.data(), '\0', text.size()) == nullptr;
}

bool HasEscapes(const std::string& text) { return text.find("\\u") != std::string::npos; }

}  // namespace

HRESULT Parse(std::string&& text, std::shared_ptr<Storage>& out) {
  if (!Parsable(text)) return E_FAIL;
  auto storage = std::make_shared<Storage>(rapidjson::kNullType, ChunkSizeFor(text.size()));
  storage->text = std::move(text);
  storage->source_size = storage->text.size();
  CheckedParse<rapidjson::InsituStringStream, kParseFlags> parse{
      rapidjson::InsituStringStream(storage->text.data()), HasEscapes(storage->text)};
  storage->document.Populate(parse);
  if (!parse.ok) return E_FAIL;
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
    CompactWriter writer(reserve);
    writer.Write(value);
    return writer.Take();
  }
  Buffer buffer(nullptr, std::max<std::size_t>(reserve, 256));
  rapidjson::PrettyWriter<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, HeapAllocator> writer(
      buffer);
  writer.SetIndent(' ', 2);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string ValidUtf8(const std::string& text) {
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

bool IsValidUtf8(const char* text, std::size_t length) {
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  const auto* end = at + length;
  while (at < end) {
    if (end - at >= 8) {  // ASCII runs eight bytes at a time
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        at += 8;
        continue;
      }
    }
    if (*at < 0x80) {
      ++at;
      continue;
    }
    const std::size_t sequence = SequenceLength(at, end);
    if (sequence == 0) return false;
    at += sequence;
  }
  return true;
}

}  // namespace xcad::json
