#include "XCADXSSVersioning.h"

#include <cstring>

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

VRNUnicodeString XCADXSSVersioning::AddFromCESPrefix(VRNUnicodeString stamp) {
  return kCESPrefix + stamp;
}

VRNUnicodeString XCADXSSVersioning::ComputeXSSWithVersion(VRNUnicodeString stamp, int version) {
  VRNUnicodeString number;
  number.BuildFromNum(version, "%d");
  VRNUnicodeString result("V");
  result += number;
  result += ":";
  result += stamp;
  return result;
}

int XCADXSSVersioning::GetXSSVersion(VRNUnicodeString text) {
  const char* narrow = text.ConvertToChar();
  if (HasVersionedPrefix(narrow)) return narrow[1] - '0';
  if (std::strncmp(narrow, kCESPrefix, kCESPrefixLength) == 0) return 0;
  return -1;
}

VRNUnicodeString XCADXSSVersioning::GetXSSFromXSSWithVersion(VRNUnicodeString text) {
  // The tests and the cut work on the narrow form up to its first NUL character.
  const char* narrow = text.ConvertToChar();
  if (HasVersionedPrefix(narrow)) return VRNUnicodeString(narrow + 3);
  if (std::strncmp(narrow, kCESPrefix, kCESPrefixLength) == 0) {
    return VRNUnicodeString(narrow + kCESPrefixLength);
  }
  return text;
}

bool XCADXSSVersioning::HasFromCESPrefix(VRNUnicodeString text) {
  return std::strncmp(text.ConvertToChar(), kCESPrefix, kCESPrefixLength) == 0;
}
