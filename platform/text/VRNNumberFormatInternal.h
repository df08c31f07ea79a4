// printf-style formatting of one number with a caller's format, checked so that the format's
// single conversion suits the value (a mismatched format would be undefined behaviour).
#pragma once

#include <string>

namespace xcad {

/// The largest field width and precision a format may ask for; a larger one makes the format
/// unsuitable (the empty text), as a field of gigabytes is never what a caller wants.
inline constexpr int kMaxFormatWidth = 1024;
inline constexpr int kMaxFormatPrecision = 1024;

enum class NumberKind { kSigned, kUnsigned, kReal };

/// Formats `value` with `format`. "%I64u"/"%I64d" are read as 64-bit conversions. A format that
/// holds no conversion, more than one, one that does not suit the kind, or a width or precision
/// above its bound gives the empty text.
std::string FormatNumber(long long value, const char* format, NumberKind kind);
std::string FormatNumber(unsigned long long value, const char* format);
std::string FormatNumber(double value, const char* format);

}  // namespace xcad
