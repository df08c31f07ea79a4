// VRNUnicodeString: the platform's Unicode string. Text is held as UTF-8; lengths and positions
// that the interface speaks of are counted in characters (code points), never in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "VRNStatus.h"
#include "XCADExport.h"

/// A Unicode text value. Copies are independent; moves are cheap.
class XCAD_EXPORT VRNUnicodeString {
 public:
  /// The empty text.
  VRNUnicodeString() = default;
  /// Text from NUL-terminated narrow (UTF-8) text; a null pointer gives the empty text.
  VRNUnicodeString(const char* text);  // NOLINT: implicit by design, like the platform's.
  /// Text from `length` bytes of UTF-8 (embedded NUL bytes are kept).
  VRNUnicodeString(const char* bytes, std::size_t length);
  /// Text from UTF-8 bytes, taking them over without a copy.
  explicit VRNUnicodeString(std::string&& utf8) noexcept : text_(std::move(utf8)) {}
  /// Text from a copy of UTF-8 bytes.
  explicit VRNUnicodeString(std::string_view utf8) : text_(utf8) {}

  VRNUnicodeString(const VRNUnicodeString&) = default;
  VRNUnicodeString(VRNUnicodeString&&) noexcept = default;
  VRNUnicodeString& operator=(const VRNUnicodeString&) = default;
  VRNUnicodeString& operator=(VRNUnicodeString&&) noexcept = default;
  ~VRNUnicodeString() = default;

  /// Exact equality of the two texts.
  bool operator==(const VRNUnicodeString& other) const { return text_ == other.text_; }
  /// Exact equality with narrow text; a null pointer equals the empty text.
  bool operator==(const char* other) const;
  bool operator!=(const VRNUnicodeString& other) const { return !(*this == other); }
  bool operator!=(const char* other) const { return !(*this == other); }
  /// Strict total order: code point order (the byte order of UTF-8).
  bool operator<(const VRNUnicodeString& other) const { return text_ < other.text_; }

  /// Appends another text.
  VRNUnicodeString& operator+=(const VRNUnicodeString& other);
  /// Appends narrow text; a null pointer appends nothing.
  VRNUnicodeString& operator+=(const char* other);

  /// Number of characters (code points). A byte that is not part of a well-formed UTF-8 sequence
  /// counts as one: each byte of an overlong form, a surrogate or a value above U+10FFFF does.
  int GetLengthInChar() const;
  /// True for the empty text.
  bool IsEmpty() const { return text_.empty(); }

  /// The `length` characters that begin at character `start` (0-based). Parts that fall outside
  /// the text are left out; a negative length means "to the end".
  VRNUnicodeString SubString(int start, int length) const;

  /// Replaces every occurrence of `from` by `to`, scanning left to right; returns the count.
  /// An empty `from` replaces nothing.
  int ReplaceAll(const VRNUnicodeString& from, const VRNUnicodeString& to);

  /// Narrow (UTF-8) NUL-terminated text, valid while the string lives and is not changed.
  const char* ConvertToChar() const { return text_.c_str(); }
  /// Same as ConvertToChar.
  const char* CastToCharPtr() const { return text_.c_str(); }

  /// UTF-8 form. With a null buffer, stores the byte count (without NUL) in `*length`. With a
  /// buffer of `*length` bytes, copies as many bytes as fit, then a NUL when there is room, and
  /// stores the number of bytes copied. Returns E_POINTER when `length` is null.
  HRESULT ConvertToUTF8(char* buffer, std::size_t* length) const;

  /// Replaces the text by `value` formatted printf-style with `format`, which must hold exactly
  /// one conversion suited to the value ("%d", "%.1f", "%I64u", ...). A format that does not suit
  /// the value, or asks for a field width or a precision above 1024, gives the empty text.
  /// Returns the string itself.
  VRNUnicodeString& BuildFromNum(int value, const char* format = "%d");
  VRNUnicodeString& BuildFromNum(long long value, const char* format = "%lld");
  VRNUnicodeString& BuildFromNum(unsigned long long value, const char* format = "%I64u");
  VRNUnicodeString& BuildFromNum(unsigned int value, const char* format = "%u");
  VRNUnicodeString& BuildFromNum(double value, const char* format = "%.1f");

  /// The UTF-8 bytes, for code of the library that works on bytes directly.
  const std::string& Utf8() const { return text_; }
  /// Mutable access to the UTF-8 bytes.
  std::string& Utf8() { return text_; }

 private:
  std::string text_;
};

XCAD_EXPORT VRNUnicodeString operator+(const VRNUnicodeString& left, const VRNUnicodeString& right);
XCAD_EXPORT VRNUnicodeString operator+(const VRNUnicodeString& left, const char* right);
XCAD_EXPORT VRNUnicodeString operator+(const char* left, const VRNUnicodeString& right);
XCAD_EXPORT VRNUnicodeString operator+(VRNUnicodeString&& left, const VRNUnicodeString& right);
XCAD_EXPORT VRNUnicodeString operator+(VRNUnicodeString&& left, const char* right);
