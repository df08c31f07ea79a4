// VRNOmxJsonObject: a JSON object of the platform's JSON model.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "VRNOmxKeyString.h"
#include "VRNOmxOSet.h"
#include "VRNOmxUTF8String.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNOmxJsonArray;

namespace xcad::json {
struct Node;
}  // namespace xcad::json

/// A JSON object. A handle over shared JSON data: objects and arrays read from a document
/// (GetJsonObject, GetJsonArray) are views into it that keep it alive; Put operations add
/// members in the order in which they are put, and the text forms keep that order.
///
/// Loading refuses text that is not one JSON value, invalid UTF-8, and documents nested deeper
/// than kMaxDepth levels, with a negative status.
class XCAD_EXPORT VRNOmxJsonObject {
 public:
  /// Deepest nesting of arrays and objects that LoadFromString accepts.
  static constexpr int kMaxDepth = 1000;

  /// A new empty object.
  VRNOmxJsonObject();
  /// A second handle on the same data (as the platform's handles share).
  VRNOmxJsonObject(const VRNOmxJsonObject& other);
  VRNOmxJsonObject(VRNOmxJsonObject&& other) noexcept;
  VRNOmxJsonObject& operator=(const VRNOmxJsonObject& other);
  VRNOmxJsonObject& operator=(VRNOmxJsonObject&& other) noexcept;
  ~VRNOmxJsonObject();

  /// Replaces the content by the JSON text: S_OK, or E_FAIL (not JSON, invalid UTF-8, too deep,
  /// or empty text) leaving the object as it was. The top-level value need not be an object;
  /// IsValidJsonObject then answers false.
  HRESULT LoadFromString(const VRNOmxUTF8String& text);
  /// As above; the text's buffer may be parsed in place (its content is then unspecified).
  HRESULT LoadFromString(VRNOmxUTF8String&& text);

  /// True when the object has no member (also when the loaded value is not an object).
  bool IsEmpty() const;
  /// True when the loaded value is a JSON object (always true for a new object).
  bool IsValidJsonObject() const;

  /// Indented text, for logs.
  VRNUnicodeString PrettyPrint() const;
  /// Compact text.
  VRNUnicodeString ToString() const;

  /// True when a member is named `key`.
  bool Has(const VRNOmxKeyString& key) const;
  /// Reads a member holding an integer that fits 32 bits; negative status (out unchanged) when
  /// absent or of another type.
  HRESULT GetInteger(const VRNOmxKeyString& key, int& value) const;
  /// Reads a member holding a string; negative status (out unchanged) when absent or not a
  /// string. An empty string is a successful read.
  HRESULT GetString(const VRNOmxKeyString& key, VRNUnicodeString& value) const;
  /// Reads a member holding true or false; negative status (out unchanged) otherwise.
  HRESULT GetBoolean(const VRNOmxKeyString& key, bool& value) const;
  /// A view on a member holding an array; negative status (out unchanged) otherwise.
  HRESULT GetJsonArray(const VRNOmxKeyString& key, VRNOmxJsonArray& value) const;
  /// A view on a member holding an object; negative status (out unchanged) otherwise.
  HRESULT GetJsonObject(const VRNOmxKeyString& key, VRNOmxJsonObject& value) const;
  /// The member's string, or `fallback` when the member is absent or not a string.
  VRNUnicodeString OptString(const VRNOmxKeyString& key, const VRNUnicodeString& fallback) const;
  /// Fills `keys` (cleared first) with the member names; S_OK.
  HRESULT GetKeys(VRNOmxOSet& keys) const;

  /// Adds an integer member; returns the object.
  VRNOmxJsonObject& PutInteger(const VRNOmxKeyString& key, int value);
  /// Adds a string member; returns the object.
  VRNOmxJsonObject& PutString(const VRNOmxKeyString& key, const VRNUnicodeString& value);
  /// Adds a boolean member; returns the object.
  VRNOmxJsonObject& PutBoolean(const VRNOmxKeyString& key, bool value);
  /// Adds an array member holding a copy of `value`; returns the object.
  VRNOmxJsonObject& PutJsonArray(const VRNOmxKeyString& key, const VRNOmxJsonArray& value);
  /// Adds an object member holding a copy of `value`; returns the object.
  VRNOmxJsonObject& PutJsonObject(const VRNOmxKeyString& key, const VRNOmxJsonObject& value);

  /// The node behind the handle (library-internal); null only after the handle was moved from,
  /// which then reads as an empty object.
  const std::shared_ptr<xcad::json::Node>& NodeInternal() const { return node_; }
  /// A handle on `node` (library-internal; see VRNOmxJsonInternal.h).
  static VRNOmxJsonObject FromNodeInternal(std::shared_ptr<xcad::json::Node> node) {
    return VRNOmxJsonObject(std::move(node));
  }

 private:
  friend class VRNOmxJsonArray;
  explicit VRNOmxJsonObject(std::shared_ptr<xcad::json::Node> node);
  std::shared_ptr<xcad::json::Node> node_;
};
