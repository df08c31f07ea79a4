#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "VRNNumberFormatInternal.h"

namespace xcad {
namespace {

// Reads the decimal digits at `p` into `out` and advances `p`; false when the number exceeds
// `limit` (a field of 2 GB would be built otherwise).
bool CopyBoundedNumber(const char*& p, int limit, std::string& out) {
  long long number = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    number = number * 10 + (*p - '0');
    if (number > limit) return false;
    out += *p++;
  }
  return true;
}

// Rewrites `format` into a C format for the value kind: flags, width and precision (within their
// bounds) are kept,
// length modifiers are replaced by the one the kind needs. Returns false when the format does
// not hold exactly one conversion that suits the kind.
bool Rewrite(const char* format, NumberKind kind, std::string& out) {
  if (format == nullptr) return false;
  int conversions = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += "%%";
      ++p;
      continue;
    }
    out += '%';
    ++p;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) out += *p++;
    if (!CopyBoundedNumber(p, kMaxFormatWidth, out)) return false;
    if (*p == '.') {
      out += *p++;
      if (!CopyBoundedNumber(p, kMaxFormatPrecision, out)) return false;
    }
    // Length modifiers, including the 64-bit "I64" spelling.
    if (std::strncmp(p, "I64", 3) == 0) {
      p += 3;
    } else {
      while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) ++p;
    }
    const char conv = *p;
    if (conv == '\0') return false;
    switch (kind) {
      case NumberKind::kSigned:
        if (conv != 'd' && conv != 'i') return false;
        out += "ll";
        break;
      case NumberKind::kUnsigned:
        if (std::strchr("uxXo", conv) == nullptr) return false;
        out += "ll";
        break;
      case NumberKind::kReal:
        if (std::strchr("fFeEgGaA", conv) == nullptr) return false;
        break;
    }
    out += conv;
    ++conversions;
  }
  return conversions == 1;
}

template <typename T>
std::string Format(T value, const char* format, NumberKind kind) {
  std::string c_format;
  if (!Rewrite(format, kind, c_format)) return std::string();
  char small[64];
  const int needed = std::snprintf(small, sizeof small, c_format.c_str(), value);
  if (needed < 0) return std::string();
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
  std::string big(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(big.data(), big.size(), c_format.c_str(), value);
  big.resize(static_cast<std::size_t>(needed));
  return big;
}

}  // namespace

std::string FormatNumber(long long value, const char* format, NumberKind kind) {
  if (kind == NumberKind::kUnsigned) {
    return Format(static_cast<unsigned long long>(value), format, kind);
  }
  if (kind == NumberKind::kReal) return Format(static_cast<double>(value), format, kind);
  return Format(value, format, NumberKind::kSigned);
}

std::string FormatNumber(unsigned long long value, const char* format) {
  return Format(value, format, NumberKind::kUnsigned);
}

std::string FormatNumber(double value, const char* format) {
  return Format(value, format, NumberKind::kReal);
}

}  // namespace xcad
