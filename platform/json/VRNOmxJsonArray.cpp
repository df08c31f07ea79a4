/*
 * Reads and appends to a JSON array through a node that copied handles share, so an append made
 * through one shows in the others. Reads turn positions from 1 into the tree's positions from 0.
 * Appends build the new element in the tree's own allocator, push it, then call Touch.
 */
#include "VRNOmxJsonArray.h"

#include <utility>

#include "StatusBoundaryInternal.h"
#include "VRNOmxJsonInternal.h"
#include "VRNOmxJsonObject.h"

using xcad::json::Node;
using xcad::json::Value;

VRNOmxJsonArray::VRNOmxJsonArray() : node_(xcad::json::NewTreeNode(rapidjson::kArrayType)) {}
VRNOmxJsonArray::VRNOmxJsonArray(std::shared_ptr<xcad::json::Node> node) : node_(std::move(node)) {}
VRNOmxJsonArray::VRNOmxJsonArray(const VRNOmxJsonArray& other) = default;
VRNOmxJsonArray::VRNOmxJsonArray(VRNOmxJsonArray&& other) noexcept = default;
VRNOmxJsonArray& VRNOmxJsonArray::operator=(const VRNOmxJsonArray& other) = default;
VRNOmxJsonArray& VRNOmxJsonArray::operator=(VRNOmxJsonArray&& other) noexcept = default;
VRNOmxJsonArray::~VRNOmxJsonArray() = default;

int VRNOmxJsonArray::Length() const {
  // A moved-from handle has no node and counts as empty; the puts give it a new tree.
  if (node_ == nullptr) return 0;
  const Value& array = node_->Get();
  return array.IsArray() ? static_cast<int>(array.Size()) : 0;
}

HRESULT VRNOmxJsonArray::GetJsonObject(int index, VRNOmxJsonObject& value) const {
  // Length() is 0 without a node, so no index gets past this test to the dereference below. With
  // three elements, index 3 reads position 2.
  if (index < 1 || index > Length()) return E_FAIL;
  const auto position = static_cast<rapidjson::SizeType>(index - 1);
  Value& element = node_->Get()[position];
  if (!element.IsObject()) return E_FAIL;
  return xcad::StatusBoundary(
      [&] { value = xcad::json::ObjectOn(xcad::json::NewChildNode(*node_, position, element)); },
      E_OUTOFMEMORY);
}

VRNOmxJsonArray& VRNOmxJsonArray::PutJsonObject(const VRNOmxJsonObject& value) {
  // Out of memory leaves the array as it was.
  xcad::ActionBoundary([&] {
    if (node_ == nullptr) node_ = xcad::json::NewTreeNode(rapidjson::kArrayType);
    Value& array = node_->Get();
    if (!array.IsArray()) return;
    auto& allocator = node_->GetAllocator();
    Value copy;
    // The copy is complete before PushBack, so a refused or failed one leaves the elements
    // untouched.
    if (!xcad::json::CopyContainerInternal(xcad::json::NodeOf(value), rapidjson::kObjectType,
                                           *node_, allocator, copy)) {
      return;
    }
    array.PushBack(copy, allocator);
    // PushBack may move the elements, while child views cache pointers to them that Node::Get
    // trusts until the storage's generation changes.
    node_->Touch();
  });
  return *this;
}

VRNOmxJsonArray& VRNOmxJsonArray::PutString(const VRNUnicodeString& value) {
  // Out of memory (or a string too long) leaves the array as it was.
  xcad::ActionBoundary([&] {
    if (node_ == nullptr) node_ = xcad::json::NewTreeNode(rapidjson::kArrayType);
    Value& array = node_->Get();
    if (!array.IsArray()) return;
    auto& allocator = node_->GetAllocator();
    Value element = xcad::json::MakeStringInternal(value.Utf8(), allocator);
    array.PushBack(element, allocator);
    node_->Touch();
  });
  return *this;
}
