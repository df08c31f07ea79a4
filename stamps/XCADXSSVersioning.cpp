#include "XCADXSSVersioning.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioningInternal.h"

namespace {

constexpr std::string_view kCESPrefix = "V0XSS:";

// True when `narrow` begins with "V", one or more decimal digits and ":".
bool HasVersionedPrefix(std::string_view narrow) {
  if (narrow.empty() || narrow[0] != 'V') return false;
  std::size_t i = 1;
  while (i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9') ++i;
  return i > 1 && i < narrow.size() && narrow[i] == ':';
}

bool HasCESPrefix(std::string_view narrow) {
  return narrow.substr(0, kCESPrefix.size()) == kCESPrefix;
}

// The version a text's prefix carries and the bare stamp after it (-1 and the whole text when
// it has none). The prefixes are those of the narrow form of the text, which ends at its first
// NUL character: a NUL matches none of their characters, so the tests need not look for it.
// The bare stamp is all that follows the prefix, a NUL character included, as a stamp without
// a prefix is kept whole: what the writer writes, "V<version>:" and the bare stamp, then reads
// back to the same stamp.
int SplitVersion(std::string_view text, std::string_view& bare) {
  if (HasVersionedPrefix(text)) {
    // A version of several digits reads as its first digit (see the header).
    bare = text.substr(3);
    return text[1] - '0';
  }
  if (HasCESPrefix(text)) {
    bare = text.substr(kCESPrefix.size());
    return 0;
  }
  bare = text;
  return -1;
}

// The bare stamp derived from a CE stamp; empty when the derivation fails.
VRNUnicodeString DerivedStamp(std::string_view ce_stamp) {
  VRNUnicodeString derived;
  if (FAILED(XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString(ce_stamp), derived))) {
    return VRNUnicodeString();
  }
  std::string_view bare;
  SplitVersion(derived.Utf8(), bare);
  return VRNUnicodeString(bare);
}

}  // namespace

namespace xcad::stamps {

std::string_view WithoutStampPrefix(std::string_view text) {
  std::string_view bare;
  SplitVersion(text, bare);
  return bare;
}

int ClassifyNodeStamp(std::string_view ce_stamp, std::string_view stored, bool is_set,
                      std::string_view& bare, VRNUnicodeString& storage) {
  if (ce_stamp.empty() && stored.empty()) return -1;
  if (stored.empty()) {
    storage = DerivedStamp(ce_stamp);
    bare = storage.Utf8();
    return 0;
  }
  std::string_view split;
  const int version = SplitVersion(stored, split);
  if (version >= 0) {
    bare = split;
    return version;
  }
  // An unversioned stamp, as older mapping texts hold: version 0 when it is the CE-derived
  // one, else 2 or 1 by "IsSetXSS".
  bare = stored;
  return stored == std::string_view(DerivedStamp(ce_stamp).Utf8()) ? 0 : (is_set ? 2 : 1);
}

int ClassifyNodeStamp(std::string_view ce_stamp, std::string_view stored, bool is_set,
                      VRNUnicodeString& stamp) {
  std::string_view bare;
  VRNUnicodeString storage;
  const int version = ClassifyNodeStamp(ce_stamp, stored, is_set, bare, storage);
  if (version >= 0) stamp = VRNUnicodeString(bare);
  return version;
}

}  // namespace xcad::stamps

VRNUnicodeString XCADXSSVersioning::AddFromCESPrefix(const VRNUnicodeString& stamp) {
  VRNUnicodeString result(kCESPrefix);
  result += stamp;
  return result;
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
  std::string_view bare;
  return SplitVersion(text.Utf8(), bare);
}

VRNUnicodeString XCADXSSVersioning::GetXSSFromXSSWithVersion(const VRNUnicodeString& text) {
  std::string_view bare;
  if (SplitVersion(text.Utf8(), bare) < 0) return text;
  return VRNUnicodeString(bare);
}

bool XCADXSSVersioning::HasFromCESPrefix(const VRNUnicodeString& text) {
  return HasCESPrefix(text.ConvertToChar());
}
