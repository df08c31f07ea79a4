// VRNOmxJsonArray: a JSON array of the platform's JSON model.
#pragma once

#include <memory>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNOmxJsonObject;

namespace xcad::json {
struct Node;
struct HandleAccess;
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
  /// Appends a string (invalid UTF-8 stored with U+FFFD in place of each invalid byte); returns
  /// the array. Nothing is appended when memory runs out.
  VRNOmxJsonArray& PutString(const VRNUnicodeString& value);

 private:
  friend class VRNOmxJsonObject;
  // The library's own fast paths reach the node through VRNOmxJsonInternal.h.
  friend struct xcad::json::HandleAccess;
  explicit VRNOmxJsonArray(std::shared_ptr<xcad::json::Node> node);
  std::shared_ptr<xcad::json::Node> node_;
};
