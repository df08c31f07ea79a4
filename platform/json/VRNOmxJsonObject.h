// VRNOmxJsonObject: a JSON object of the platform's JSON model.
#pragma once

#include <cstdint>
#include <memory>

#include "VRNOmxKeyString.h"
#include "VRNOmxOSet.h"
#include "VRNOmxUTF8String.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNOmxJsonArray;

namespace xcad::json {
struct Node;
struct HandleAccess;
}  // namespace xcad::json

/// A JSON object. A handle over shared JSON data: copies of a handle are further handles on the
/// same data; objects and arrays read from a document (GetJsonObject, GetJsonArray) are views
/// into it that keep it alive and see later changes of it. Put operations add members in the
/// order in which they are put, and the text forms keep that order.
///
/// Loading refuses text that is not one JSON value, invalid UTF-8, and documents nested deeper
/// than kMaxDepth levels, with a negative status. When a document holds a name more than once,
/// every read finds the first member of that name. A handle that was moved from reads as an
/// empty object and can be filled again.
class XCAD_EXPORT VRNOmxJsonObject {
 public:
  /// Deepest nesting of arrays and objects that LoadFromString accepts ("[[]]" nests 2 levels)
  /// and that PutJsonArray/PutJsonObject let a tree reach: texts can then always be written.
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
  /// or empty text; E_OUTOFMEMORY when memory runs out) leaving the object as it was. Every
  /// handle on the object sees the new content; views taken before keep the old one. The
  /// top-level value need not be an object; IsValidJsonObject then answers false.
  HRESULT LoadFromString(const VRNOmxUTF8String& text);
  /// As above, parsing the text's buffer in place (the fast way for large texts): the object
  /// takes the buffer over and `text` is left empty or unspecified.
  HRESULT LoadFromString(VRNOmxUTF8String&& text);

  /// True when the object has no member (also when the loaded value is not an object).
  bool IsEmpty() const;
  /// True when the loaded value is a JSON object (always true for a new object).
  bool IsValidJsonObject() const;

  /// Indented text (two spaces per level), for logs.
  VRNUnicodeString PrettyPrint() const;
  /// Compact text: valid UTF-8 JSON, non-ASCII characters written as they are, members in
  /// their order.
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

  // The Put operations add a member named `key`, or replace the value of the first member of
  // that name, and return the object. Text that is not valid UTF-8 (key or string) is stored
  // with U+FFFD in place of each invalid byte. Nothing is put when the loaded value is not an
  // object, when memory runs out, or when a copied array or object would nest the tree deeper
  // than kMaxDepth.

  /// Adds an integer member; returns the object.
  VRNOmxJsonObject& PutInteger(const VRNOmxKeyString& key, int value);
  /// Adds a string member; returns the object.
  VRNOmxJsonObject& PutString(const VRNOmxKeyString& key, const VRNUnicodeString& value);
  /// Adds a boolean member; returns the object.
  VRNOmxJsonObject& PutBoolean(const VRNOmxKeyString& key, bool value);
  /// Adds a member holding null; returns the object.
  VRNOmxJsonObject& PutNull(const VRNOmxKeyString& key);
  /// Adds an array member holding a copy of `value`; returns the object.
  VRNOmxJsonObject& PutJsonArray(const VRNOmxKeyString& key, const VRNOmxJsonArray& value);
  /// Adds an object member holding a copy of `value`; returns the object.
  VRNOmxJsonObject& PutJsonObject(const VRNOmxKeyString& key, const VRNOmxJsonObject& value);

 private:
  friend class VRNOmxJsonArray;
  // The library's own fast paths reach the node through VRNOmxJsonInternal.h.
  friend struct xcad::json::HandleAccess;
  explicit VRNOmxJsonObject(std::shared_ptr<xcad::json::Node> node);
  std::shared_ptr<xcad::json::Node> node_;
};
