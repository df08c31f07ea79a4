// VRNOmxJsonInternal: the data behind VRNOmxJsonObject and VRNOmxJsonArray, for the library's
// own fast paths. Not installed.
//
// How the JSON model is built:
// - A `Storage` is one JSON tree: a RapidJSON document, the memory pool that holds its values,
//   and the text buffer that in-place parsing left the document's strings in. It is shared
//   (std::shared_ptr) by every handle and view on the tree and dies with the last of them.
// - A `Node` is what a handle points at: the storage plus the place of one object or array in
//   it. The root of a tree is not anchored; a view (GetJsonObject, GetJsonArray) is member or
//   element `index` of the value at `parent`, an immutable chain of positions from the root.
//   Values only move in memory when a container grows, so a node caches its rapidjson::Value*
//   and finds it again from its position after any change of the tree (Storage::generation).
//   Views are thus cheap to make (one allocation) and stay valid whatever is put into the tree.
// - Copied handles share the Node itself: a LoadFromString through one of them is seen by all.
// - Every string of a tree is valid UTF-8, and no tree nests deeper than
//   VRNOmxJsonObject::kMaxDepth (Storage::depth_bound bounds it): the writers rely on both.
//
// Fast access for the mapping reader and writer:
// - `xcad::json::ValueOf(object)` / `ValueOf(array)`: the rapidjson::Value behind a handle
//   (nullptr for a handle left empty by a move), to read members without the per-call key
//   conversions. Fetch it again after any change of the tree.
// - `xcad::json::AllocatorOf(object)` and `Touched(object)`: to add scalar or string members
//   to the value in place (strings must be valid UTF-8, see IsValidUtf8/ValidUtf8), then record
//   the change. Arrays and objects go through CopyContainerInternal, which keeps the depth.
// - `xcad::json::Parse(std::string&&, std::shared_ptr<Storage>&)`: parse a text in place into a
//   fresh tree, with the same checks as LoadFromString (depth, UTF-8, one value).
// - `xcad::json::ObjectOn(NewRootNode(storage))`: a handle over such a tree; `NodeOf(handle)`:
//   the node behind a handle (the handles keep both out of their public API).
// - `xcad::json::Serialize(value, pretty, reserve)`: text of any value of a tree.
// - `xcad::json::DeepCopy(source, target, allocator)`: copy of a value into another tree's pool,
//   strings included (values parsed in place point into their own tree's text buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "JsonTextInternal.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNStatus.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace xcad::json {

/// Heap allocator for RapidJSON that reports exhaustion as std::bad_alloc (RapidJSON itself
/// would carry on with a null pointer); the exported operations catch it.
class HeapAllocator {
 public:
  static const bool kNeedFree = true;
  void* Malloc(std::size_t size) {
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  void* Realloc(void* original, std::size_t /*original_size*/, std::size_t new_size) {
    if (new_size == 0) {
      std::free(original);
      return nullptr;
    }
    void* block = std::realloc(original, new_size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  static void Free(void* block) { std::free(block); }
};

using Allocator = rapidjson::MemoryPoolAllocator<HeapAllocator>;
using Value = rapidjson::GenericValue<rapidjson::UTF8<>, Allocator>;
using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator, HeapAllocator>;

/// Pool chunk of a tree built by Put operations (small objects are the common case).
inline constexpr std::size_t kBuiltChunkSize = 1024;

/// One JSON tree with everything its values point into.
struct Storage {
  /// A tree whose root is an empty value of `type`, pooled in chunks of `chunk_size` bytes.
  Storage(rapidjson::Type type, std::size_t chunk_size)
      : allocator(chunk_size), document(type, &allocator) {}
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  /// Text parsed in place; the document's strings may point into it.
  std::string text;
  /// Size of the text the tree was loaded from (0 when built): a size hint for serializing.
  std::size_t source_size = 0;
  /// Pool of every value of the tree (freed at once with the storage).
  Allocator allocator;
  /// The root value.
  Document document;
  /// At least the deepest nesting of the tree (1 for an empty container), so that most puts
  /// need not measure what they copy.
  int depth_bound = 1;
  /// Bumped by every change of the tree's shape, so that nodes find their value again.
  std::uint64_t generation = 0;
};

/// Position of a value in a tree: index of the member (object) or element (array) in the value
/// at the parent position; a null parent stands for the root. Immutable, shared by nested views.
struct Anchor {
  std::shared_ptr<const Anchor> parent;
  std::uint32_t index = 0;
};

/// What a handle points at: one object or array of a tree.
struct Node {
  std::shared_ptr<Storage> storage;
  /// False for the root of the storage; a view's value is member/element `index` of the value
  /// at `parent`.
  bool anchored = false;
  std::shared_ptr<const Anchor> parent;
  std::uint32_t index = 0;
  /// Nesting level of the value: 1 for the root, one more per container entered.
  int depth = 1;
  /// Type of the value of an anchored node (an object or an array).
  rapidjson::Type type = rapidjson::kObjectType;
  /// The value as found at `generation`.
  Value* cached = nullptr;
  std::uint64_t generation = 0;
  /// This node's own position, made when a view is taken inside it.
  std::shared_ptr<const Anchor> self;

  /// The value; for an anchored node whose place no longer holds a value of its type (the
  /// member was replaced by a Put), the node is detached onto a new empty value of its type.
  Value& Get();
  /// The position that views inside this node's value hang from (null for a root).
  const std::shared_ptr<const Anchor>& Position();
  /// The pool of the node's tree.
  Allocator& GetAllocator() { return storage->allocator; }
  /// Records a change of the tree's shape (values may have moved).
  void Touch() { ++storage->generation; }
};

/// A node on a fresh empty tree of `type`.
std::shared_ptr<Node> NewTreeNode(rapidjson::Type type);
/// A node on the root of `storage`.
std::shared_ptr<Node> NewRootNode(std::shared_ptr<Storage> storage);
/// A view on `value`, the member (object) or element (array) at 0-based `index` of `parent`'s
/// value; `value` is an object or an array.
std::shared_ptr<Node> NewChildNode(Node& parent, std::uint32_t index, Value& value);

/// A number of a JSON text as the loader keeps it: an integer of 64 bits when the text is an
/// integer that fits, else a real, correctly rounded (below the smallest real: zero).
struct Number {
  enum Kind : std::uint8_t { kInt64, kUint64, kDouble };
  Kind kind = kUint64;
  std::int64_t int64 = 0;
  std::uint64_t uint64 = 0;
  double real = 0;

  /// True when the number is an integer that fits 32 signed bits (the JSON model's IsInt).
  bool IsInt() const;
};

/// Reads the number written in `text` (JSON syntax, checked by the parser) into `out`; false
/// when no real can hold it, which the loader refuses.
bool ReadNumber(const char* text, std::size_t length, Number& out);

/// Gives `number` to a RapidJSON handler as the loader's document gives it.
template <typename Handler>
bool EmitNumber(const Number& number, Handler& handler) {
  switch (number.kind) {
    case Number::kInt64:
      return handler.Int64(number.int64);
    case Number::kUint64:
      return handler.Uint64(number.uint64);
    case Number::kDouble:
      break;
  }
  return handler.Double(number.real);
}

/// The writer of the JSON model's indented text (PrettyPrint), over a string buffer.
using PrettyBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, HeapAllocator>;
using PrettyWriter =
    rapidjson::PrettyWriter<PrettyBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, HeapAllocator>;
/// Sets the indentation that PrettyPrint uses.
inline void SetPrettyStyle(PrettyWriter& writer) { writer.SetIndent(' ', 2); }

/// How many times this thread has run the parser over a whole text (the loader and the mapping
/// reader count each of their parses here): tests check that a text is parsed once.
std::uint64_t& TextParses();

/// Parses `stream` into `handler` with `reader`, counted by TextParses.
template <unsigned kFlags, typename Reader, typename Stream, typename Handler>
rapidjson::ParseResult ParseText(Reader& reader, Stream& stream, Handler& handler) {
  ++TextParses();
  return reader.template Parse<kFlags>(stream, handler);
}

/// Parses `text` in place into a new tree: S_OK, E_FAIL when the text is not exactly one JSON
/// value, holds invalid UTF-8 (also through \u escapes of lone surrogates) or nests deeper than
/// VRNOmxJsonObject::kMaxDepth; `out` is set only on success. On failure `text` holds the text
/// again, changed in place up to where parsing stopped (each string read ends in a NUL byte,
/// its escapes decoded). May throw std::bad_alloc.
HRESULT Parse(std::string&& text, std::shared_ptr<Storage>& out);

/// Nesting depth of `value`: 0 for a scalar, 1 for a container of scalars, and so on.
int DepthOf(const Value& value);
/// Deep copy of `source` into `target`, every string copied into `allocator`.
void DeepCopy(const Value& source, Value& target, Allocator& allocator);
/// Builds in `value`, in `allocator`, a copy of the container behind `source` to be put into
/// the value of `target`; false (nothing built) when the result would nest deeper than
/// VRNOmxJsonObject::kMaxDepth. A null `source` (a handle moved from) copies as an empty `type`.
bool CopyContainerInternal(const std::shared_ptr<Node>& source, rapidjson::Type type,
                           const Node& target, Allocator& allocator, Value& value);
/// A string value of `text` in `allocator`, repaired first (as ValidUtf8) when it is not valid
/// UTF-8, as the Put operations store texts. Throws std::length_error for a text too long for a
/// JSON string, and what the allocator throws.
Value MakeStringInternal(const std::string& text, Allocator& allocator);
/// Compact (or indented) JSON text of `value`, with `reserve` bytes reserved up front.
std::string Serialize(const Value& value, bool pretty, std::size_t reserve);
/// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
/// True when the `length` bytes at `text` are valid UTF-8.
bool IsValidUtf8(const char* text, std::size_t length);
/// Appends the string literal of `text` to `out`, repaired first (as ValidUtf8) when it is not
/// valid UTF-8, as the JSON model stores texts: what is written is always valid JSON.
void AppendValidString(std::string_view text, CompactWriter& out);
/// What one pass over a JSON text finds, reading ASCII eight bytes at a time and nothing past
/// the end.
struct TextScan {
  /// Offset of the first NUL byte, or of the first byte that does not start a valid UTF-8
  /// sequence (the length of the text when there is neither).
  std::size_t unreadable = 0;
  /// Whether a backslash followed by "u" stands before it: only a \u escape can decode to a
  /// lone surrogate, which is not UTF-8.
  bool unicode_escape = false;
  /// Whether a backslash stands before it.
  bool backslash = false;
};
TextScan ScanJsonText(const char* text, std::size_t length);

/// The library's access to what the exported handles keep private: the node behind a handle,
/// and a handle on a node.
struct HandleAccess {
  static const std::shared_ptr<Node>& NodeOf(const VRNOmxJsonObject& object) {
    return object.node_;
  }
  static const std::shared_ptr<Node>& NodeOf(const VRNOmxJsonArray& array) { return array.node_; }
  static VRNOmxJsonObject ObjectOn(std::shared_ptr<Node> node) {
    return VRNOmxJsonObject(std::move(node));
  }
  static VRNOmxJsonArray ArrayOn(std::shared_ptr<Node> node) {
    return VRNOmxJsonArray(std::move(node));
  }
};

/// The node behind a handle; null only after the handle was moved from (it then reads as empty).
inline const std::shared_ptr<Node>& NodeOf(const VRNOmxJsonObject& object) {
  return HandleAccess::NodeOf(object);
}
inline const std::shared_ptr<Node>& NodeOf(const VRNOmxJsonArray& array) {
  return HandleAccess::NodeOf(array);
}
/// A handle on `node` (an object's node).
inline VRNOmxJsonObject ObjectOn(std::shared_ptr<Node> node) {
  return HandleAccess::ObjectOn(std::move(node));
}
/// A handle on `node` (an array's node).
inline VRNOmxJsonArray ArrayOn(std::shared_ptr<Node> node) {
  return HandleAccess::ArrayOn(std::move(node));
}

/// The value behind a handle; nullptr when the handle holds no node (after a move).
inline Value* ValueOf(const VRNOmxJsonObject& object) {
  Node* node = NodeOf(object).get();
  return node != nullptr ? &node->Get() : nullptr;
}
inline Value* ValueOf(const VRNOmxJsonArray& array) {
  Node* node = NodeOf(array).get();
  return node != nullptr ? &node->Get() : nullptr;
}
/// The pool of a handle's tree (the handle must hold a node).
inline Allocator& AllocatorOf(const VRNOmxJsonObject& object) {
  return NodeOf(object)->GetAllocator();
}
/// Records a direct change of a handle's tree.
inline void Touched(const VRNOmxJsonObject& object) {
  if (NodeOf(object) != nullptr) NodeOf(object)->Touch();
}

}  // namespace xcad::json
