// VRNOmxJsonArray: a JSON array of the platform's JSON model.
#pragma once

#include <memory>
#include <utility>

#include "VRNStatus.h"
#include "XCADExport.h"

class VRNOmxJsonObject;

namespace xcad::json {
struct Node;
}  // namespace xcad::json

/// A JSON array; a handle over shared JSON data, like VRNOmxJsonObject.
class XCAD_EXPORT VRNOmxJsonArray {
 public:
  /// A new empty array.
  VRNOmxJsonArray();
  VRNOmxJsonArray(const VRNOmxJsonArray& other);
  VRNOmxJsonArray(VRNOmxJsonArray&& other) noexcept;
  VRNOmxJsonArray& operator=(const VRNOmxJsonArray& other);
  VRNOmxJsonArray& operator=(VRNOmxJsonArray&& other) noexcept;
  ~VRNOmxJsonArray();

  /// Number of elements.
  int Length() const;
  /// A view on the element at `index` (1 to Length()) when it is an object; negative status
  /// (out unchanged) when the index is out of range or the element is not an object.
  HRESULT GetJsonObject(int index, VRNOmxJsonObject& value) const;
  /// Appends a copy of `value`; returns the array. Nothing is appended when memory runs out or
  /// when the copy would nest the tree deeper than VRNOmxJsonObject::kMaxDepth.
  VRNOmxJsonArray& PutJsonObject(const VRNOmxJsonObject& value);

  /// The node behind the handle (library-internal); null only after the handle was moved from,
  /// which then reads as an empty array.
  const std::shared_ptr<xcad::json::Node>& NodeInternal() const { return node_; }
  /// A handle on `node` (library-internal; see VRNOmxJsonInternal.h).
  static VRNOmxJsonArray FromNodeInternal(std::shared_ptr<xcad::json::Node> node) {
    return VRNOmxJsonArray(std::move(node));
  }

 private:
  friend class VRNOmxJsonObject;
  explicit VRNOmxJsonArray(std::shared_ptr<xcad::json::Node> node);
  std::shared_ptr<xcad::json::Node> node_;
};
