#include "XCADXSSVersioning.h"

#include <charconv>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr char kCESPrefix[] = "V0XSS:";
constexpr std::size_t kCESPrefixLength = sizeof kCESPrefix - 1;

// True when `narrow` begins with "V", one or more decimal digits and ":".
bool HasVersionedPrefix(const char* narrow) {
  if (narrow[0] != 'V') return false;
  std::size_t i = 1;
  while (narrow[i] >= '0' && narrow[i] <= '9') ++i;
  return i > 1 && narrow[i] == ':';
}

}  // namespace

VRNUnicodeString XCADXSSVersioning::AddFromCESPrefix(const VRNUnicodeString& stamp) {
  return kCESPrefix + stamp;
}

VRNUnicodeString XCADXSSVersioning::ComputeXSSWithVersion(const VRNUnicodeString& stamp,
                                                          int version) {
  // "V", the version as "%d" writes it, ":" and the stamp.
  std::string result;
  result.reserve(stamp.Utf8().size() + 13);
  char digits[12];
  const auto written = std::to_chars(digits, digits + sizeof digits, version);
  result += 'V';
  result.append(digits, static_cast<std::size_t>(written.ptr - digits));
  result += ':';
  result += stamp.Utf8();
  return VRNUnicodeString(std::move(result));
}

int XCADXSSVersioning::GetXSSVersion(const VRNUnicodeString& text) {
  const char* narrow = text.ConvertToChar();
  if (HasVersionedPrefix(narrow)) return narrow[1] - '0';
  if (std::strncmp(narrow, kCESPrefix, kCESPrefixLength) == 0) return 0;
  return -1;
}

VRNUnicodeString XCADXSSVersioning::GetXSSFromXSSWithVersion(const VRNUnicodeString& text) {
  // The tests and the cut work on the narrow form up to its first NUL character.
  const char* narrow = text.ConvertToChar();
  if (HasVersionedPrefix(narrow)) return VRNUnicodeString(narrow + 3);
  if (std::strncmp(narrow, kCESPrefix, kCESPrefixLength) == 0) {
    return VRNUnicodeString(narrow + kCESPrefixLength);
  }
  return text;
}

bool XCADXSSVersioning::HasFromCESPrefix(const VRNUnicodeString& text) {
  return std::strncmp(text.ConvertToChar(), kCESPrefix, kCESPrefixLength) == 0;
}
