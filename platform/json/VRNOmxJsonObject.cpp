#include "VRNOmxJsonObject.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "VRNOmxJsonArray.h"
#include "StatusBoundaryInternal.h"
#include "VRNOmxJsonInternal.h"

using xcad::json::Node;
using xcad::json::Value;

namespace {

// Index of the first member named `name` of an object, or -1. The first of duplicate names
// wins, for every read alike.
long FindIndex(const Value& object, const std::string& name) {
  if (!object.IsObject()) return -1;
  long index = 0;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it, ++index) {
    if (it->name.GetStringLength() == name.size() &&
        std::memcmp(it->name.GetString(), name.data(), name.size()) == 0) {
      return index;
    }
  }
  return -1;
}

// The value of the first member named `key`, or nullptr (also for an empty handle).
const Value* FindValue(Node* node, const VRNOmxKeyString& key) {
  if (node == nullptr) return nullptr;
  Value& object = node->Get();
  const long index = FindIndex(object, key.Utf8());
  return index < 0 ? nullptr : &(object.MemberBegin() + index)->value;
}

bool FitsSize(std::size_t size) { return size < std::numeric_limits<rapidjson::SizeType>::max(); }

// A string value in `allocator`, the text repaired to valid UTF-8 when needed so that every
// text written out is valid JSON.
Value MakeString(const std::string& text, xcad::json::Allocator& allocator) {
  if (xcad::json::IsValidUtf8(text.data(), text.size())) {
    return Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
  }
  const std::string repaired = xcad::json::ValidUtf8(text);
  if (!FitsSize(repaired.size())) throw std::length_error("JSON string too long");
  return Value(repaired.data(), static_cast<rapidjson::SizeType>(repaired.size()), allocator);
}

// Sets member `key` of the node's object to `value` (made by `make` in the tree's pool): the
// first member of that name is replaced, or a member is appended. Nothing happens when the
// node's value is not an object.
// Out of memory (or a string too long) leaves the object as it was.
template <typename Make>
void PutMember(std::shared_ptr<Node>& node, const VRNOmxKeyString& key, Make make) {
  xcad::ActionBoundary([&] {
    if (node == nullptr) node = xcad::json::NewTreeNode(rapidjson::kObjectType);
    const std::string* name = &key.Utf8();
    if (!FitsSize(name->size())) return;
    std::string repaired;
    if (!xcad::json::IsValidUtf8(name->data(), name->size())) {
      repaired = xcad::json::ValidUtf8(*name);
      if (!FitsSize(repaired.size())) return;
      name = &repaired;
    }
    Value& object = node->Get();
    if (!object.IsObject()) return;
    auto& allocator = node->GetAllocator();
    Value value;
    if (!make(*node, allocator, value)) return;
    const long index = FindIndex(object, *name);
    if (index >= 0) {
      (object.MemberBegin() + index)->value = value;
    } else {
      Value member_name(name->data(), static_cast<rapidjson::SizeType>(name->size()), allocator);
      object.AddMember(member_name, value, allocator);
    }
    node->Touch();
  });
}

// Builds in `value` a copy of the container behind `source` for a member of `target`, unless
// the copy would nest deeper than kMaxDepth; an empty handle copies as an empty `type`.
bool CopyContainer(const std::shared_ptr<Node>& source, rapidjson::Type type, const Node& target,
                   xcad::json::Allocator& allocator, Value& value) {
  int depth = 1;
  if (source == nullptr) {
    if (target.depth + depth > VRNOmxJsonObject::kMaxDepth) return false;
    value = Value(type);
  } else {
    const Value& original = source->Get();
    // The source tree's depth bound, less the levels above the source, bounds the copy's depth;
    // the copy is measured only when that bound is too deep.
    depth = source->storage->depth_bound - source->depth + 1;
    if (target.depth + depth > VRNOmxJsonObject::kMaxDepth) {
      depth = xcad::json::DepthOf(original);
      if (target.depth + depth > VRNOmxJsonObject::kMaxDepth) return false;
    }
    xcad::json::DeepCopy(original, value, allocator);
  }
  int& bound = target.storage->depth_bound;
  if (target.depth + depth > bound) bound = target.depth + depth;
  return true;
}

}  // namespace

VRNOmxJsonObject::VRNOmxJsonObject() : node_(xcad::json::NewTreeNode(rapidjson::kObjectType)) {}
VRNOmxJsonObject::VRNOmxJsonObject(std::shared_ptr<xcad::json::Node> node)
    : node_(std::move(node)) {}
VRNOmxJsonObject::VRNOmxJsonObject(const VRNOmxJsonObject& other) = default;
VRNOmxJsonObject::VRNOmxJsonObject(VRNOmxJsonObject&& other) noexcept = default;
VRNOmxJsonObject& VRNOmxJsonObject::operator=(const VRNOmxJsonObject& other) = default;
VRNOmxJsonObject& VRNOmxJsonObject::operator=(VRNOmxJsonObject&& other) noexcept = default;
VRNOmxJsonObject::~VRNOmxJsonObject() = default;

namespace {

// Points `node` (and so every handle sharing it) at the root of `storage`; views on the old
// content keep theirs.
void Retarget(std::shared_ptr<Node>& node, std::shared_ptr<xcad::json::Storage> storage) {
  auto loaded = xcad::json::NewRootNode(std::move(storage));
  if (node != nullptr) {
    *node = std::move(*loaded);
  } else {
    node = std::move(loaded);
  }
}

// Parses `text` in place into a new tree and points `node` at it; on failure (a negative
// status, or std::bad_alloc) the content stays as it was.
HRESULT Load(std::shared_ptr<Node>& node, std::string&& text) {
  std::shared_ptr<xcad::json::Storage> storage;
  const HRESULT status = xcad::json::Parse(std::move(text), storage);
  if (FAILED(status)) return status;
  Retarget(node, std::move(storage));
  return S_OK;
}

}  // namespace

HRESULT VRNOmxJsonObject::LoadFromString(const VRNOmxUTF8String& text) {
  // A copy parsed in place is faster than parsing with copies of each string.
  return xcad::StatusBoundary([&] { return Load(node_, std::string(text.Bytes())); },
                              E_OUTOFMEMORY);
}

HRESULT VRNOmxJsonObject::LoadFromString(VRNOmxUTF8String&& text) {
  return xcad::StatusBoundary([&] { return Load(node_, std::move(text.Bytes())); }, E_OUTOFMEMORY);
}

bool VRNOmxJsonObject::IsEmpty() const {
  if (node_ == nullptr) return true;
  const Value& value = node_->Get();
  return !value.IsObject() || value.MemberCount() == 0;
}

bool VRNOmxJsonObject::IsValidJsonObject() const {
  return node_ == nullptr || node_->Get().IsObject();
}

namespace {

VRNUnicodeString TextOf(const std::shared_ptr<Node>& node, bool pretty) {
  if (node == nullptr) return VRNUnicodeString("{}");
  return xcad::ValueBoundary(VRNUnicodeString(), [&] {
    std::size_t reserve = 4096;
    if (!node->anchored && node->storage->source_size != 0) {
      reserve = node->storage->source_size + node->storage->source_size / (pretty ? 1 : 8) + 64;
    }
    return VRNUnicodeString(xcad::json::Serialize(node->Get(), pretty, reserve));
  });
}

}  // namespace

VRNUnicodeString VRNOmxJsonObject::PrettyPrint() const { return TextOf(node_, true); }

VRNUnicodeString VRNOmxJsonObject::ToString() const { return TextOf(node_, false); }

bool VRNOmxJsonObject::Has(const VRNOmxKeyString& key) const {
  return FindValue(node_.get(), key) != nullptr;
}

HRESULT VRNOmxJsonObject::GetInteger(const VRNOmxKeyString& key, int& value) const {
  const Value* member = FindValue(node_.get(), key);
  if (member == nullptr || !member->IsInt()) return E_FAIL;
  value = member->GetInt();
  return S_OK;
}

HRESULT VRNOmxJsonObject::GetString(const VRNOmxKeyString& key, VRNUnicodeString& value) const {
  const Value* member = FindValue(node_.get(), key);
  if (member == nullptr || !member->IsString()) return E_FAIL;
  return xcad::StatusBoundary(
      [&] { value = VRNUnicodeString(member->GetString(), member->GetStringLength()); },
      E_OUTOFMEMORY);
}

HRESULT VRNOmxJsonObject::GetBoolean(const VRNOmxKeyString& key, bool& value) const {
  const Value* member = FindValue(node_.get(), key);
  if (member == nullptr || !member->IsBool()) return E_FAIL;
  value = member->GetBool();
  return S_OK;
}

namespace {

// A view, into `view`, on the first member named `key` of the node's object when that member
// is a container of `type`; E_FAIL (view unchanged) otherwise.
template <typename Handle>
HRESULT GetView(const std::shared_ptr<Node>& node, const VRNOmxKeyString& key, rapidjson::Type type,
                Handle (*handle_on)(std::shared_ptr<Node>), Handle& view) {
  if (node == nullptr) return E_FAIL;
  Value& object = node->Get();
  const long index = FindIndex(object, key.Utf8());
  if (index < 0) return E_FAIL;
  Value& member = (object.MemberBegin() + index)->value;
  if (member.GetType() != type) return E_FAIL;
  return xcad::StatusBoundary(
      [&] {
        view =
            handle_on(xcad::json::NewChildNode(*node, static_cast<std::uint32_t>(index), member));
      },
      E_OUTOFMEMORY);
}

}  // namespace

HRESULT VRNOmxJsonObject::GetJsonArray(const VRNOmxKeyString& key, VRNOmxJsonArray& value) const {
  return GetView(node_, key, rapidjson::kArrayType, &xcad::json::ArrayOn, value);
}

HRESULT VRNOmxJsonObject::GetJsonObject(const VRNOmxKeyString& key, VRNOmxJsonObject& value) const {
  return GetView(node_, key, rapidjson::kObjectType, &xcad::json::ObjectOn, value);
}

VRNUnicodeString VRNOmxJsonObject::OptString(const VRNOmxKeyString& key,
                                             const VRNUnicodeString& fallback) const {
  const Value* member = FindValue(node_.get(), key);
  if (member == nullptr || !member->IsString()) return fallback;
  return VRNUnicodeString(member->GetString(), member->GetStringLength());
}

HRESULT VRNOmxJsonObject::GetKeys(VRNOmxOSet& keys) const {
  keys.RemoveAll();
  if (node_ == nullptr) return S_OK;
  const Value& object = node_->Get();
  if (!object.IsObject()) return S_OK;
  return xcad::UndoingBoundary(
      [&] {
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
          keys.Insert(VRNUnicodeString(it->name.GetString(), it->name.GetStringLength()));
        }
      },
      [&] { keys.RemoveAll(); }, E_OUTOFMEMORY);
}

VRNOmxJsonObject& VRNOmxJsonObject::PutInteger(const VRNOmxKeyString& key, int value) {
  PutMember(node_, key, [value](Node&, xcad::json::Allocator&, Value& out) {
    out.SetInt(value);
    return true;
  });
  return *this;
}

VRNOmxJsonObject& VRNOmxJsonObject::PutString(const VRNOmxKeyString& key,
                                              const VRNUnicodeString& value) {
  if (!FitsSize(value.Utf8().size())) return *this;
  PutMember(node_, key, [&value](Node&, xcad::json::Allocator& allocator, Value& out) {
    out = MakeString(value.Utf8(), allocator);
    return true;
  });
  return *this;
}

VRNOmxJsonObject& VRNOmxJsonObject::PutBoolean(const VRNOmxKeyString& key, bool value) {
  PutMember(node_, key, [value](Node&, xcad::json::Allocator&, Value& out) {
    out.SetBool(value);
    return true;
  });
  return *this;
}

VRNOmxJsonObject& VRNOmxJsonObject::PutNull(const VRNOmxKeyString& key) {
  PutMember(node_, key, [](Node&, xcad::json::Allocator&, Value& out) {
    out.SetNull();
    return true;
  });
  return *this;
}

VRNOmxJsonObject& VRNOmxJsonObject::PutJsonArray(const VRNOmxKeyString& key,
                                                 const VRNOmxJsonArray& value) {
  PutMember(node_, key, [&value](Node& target, xcad::json::Allocator& allocator, Value& out) {
    return CopyContainer(xcad::json::NodeOf(value), rapidjson::kArrayType, target, allocator, out);
  });
  return *this;
}

VRNOmxJsonObject& VRNOmxJsonObject::PutJsonObject(const VRNOmxKeyString& key,
                                                  const VRNOmxJsonObject& value) {
  PutMember(node_, key, [&value](Node& target, xcad::json::Allocator& allocator, Value& out) {
    return CopyContainer(xcad::json::NodeOf(value), rapidjson::kObjectType, target, allocator, out);
  });
  return *this;
}

namespace xcad::json {

bool CopyContainerInternal(const std::shared_ptr<Node>& source, rapidjson::Type type,
                           const Node& target, Allocator& allocator, Value& value) {
  return CopyContainer(source, type, target, allocator, value);
}

Value MakeStringInternal(const std::string& text, Allocator& allocator) {
  if (!FitsSize(text.size())) throw std::length_error("JSON string too long");
  return MakeString(text, allocator);
}

}  // namespace xcad::json
