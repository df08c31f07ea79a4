// VRNString: the platform's narrow string, used for environment and provider identifiers.
#pragma once

#include <string>

#include "XCADExport.h"

/// A narrow text value.
class XCAD_EXPORT VRNString {
 public:
  /// The empty text.
  VRNString() = default;
  /// Text from NUL-terminated narrow text; a null pointer gives the empty text.
  VRNString(const char* text);  // NOLINT: implicit by design.
  /// Text from a standard string.
  explicit VRNString(std::string text) : text_(std::move(text)) {}

  /// Exact equality.
  bool operator==(const VRNString& other) const { return text_ == other.text_; }
  /// Exact equality with narrow text; a null pointer equals the empty text.
  bool operator==(const char* other) const;
  bool operator!=(const VRNString& other) const { return text_ != other.text_; }
  bool operator!=(const char* other) const { return !(*this == other); }
  /// Byte order.
  bool operator<(const VRNString& other) const { return text_ < other.text_; }
  /// Byte order against narrow text (null is the empty text).
  bool operator<(const char* other) const;

  /// Concatenation with narrow text.
  VRNString operator+(const char* other) const;
  /// Concatenation with another string.
  VRNString operator+(const VRNString& other) const { return VRNString(text_ + other.text_); }

  /// Number of bytes.
  int GetLengthInChar() const { return static_cast<int>(text_.size()); }
  /// True for the empty text.
  bool IsEmpty() const { return text_.empty(); }
  /// NUL-terminated narrow text, valid while the string lives and is not changed.
  const char* ConvertToChar() const { return text_.c_str(); }
  /// Conversion to narrow text.
  operator const char*() const { return text_.c_str(); }  // NOLINT: the platform's conversion.
  /// The text as a standard string.
  const std::string& Str() const { return text_; }

 private:
  std::string text_;
};
