/*
 * Holds text as UTF-8 bytes and walks it character by character where the interface counts in
 * characters. NextChar alone decides where a character ends, so GetLengthInChar and SubString, the
 * latter through OffsetOfChar, agree on malformed bytes too; both scan from the first byte.
 * Replacement, concatenation and export work on bytes, and number formatting is left to
 * xcad::FormatNumber.
 */
#include "VRNUnicodeString.h"

#include <cstring>

#include "VRNNumberFormatInternal.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// Byte offset just past the character that begins at `offset`. A well-formed UTF-8 sequence is
// one character; any byte that does not begin one counts as a character of its own. Overlong
// forms, surrogates (U+D800 to U+DFFF) and values above U+10FFFF are not well formed: the
// second byte's range depends on the lead byte, as in the Unicode standard's table of
// well-formed sequences.
std::size_t NextChar(const std::string& text, std::size_t offset) {
  // Needs offset < text.size(). The result is at least offset + 1, so loops over it end even on
  // malformed text.
  const unsigned char lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80u) return offset + 1;
  std::size_t need = 0;
  unsigned char second_low = 0x80u;
  unsigned char second_high = 0xBFu;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    need = 1;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    need = 2;
    if (lead == 0xE0u) second_low = 0xA0u;   // below U+0800: overlong
    if (lead == 0xEDu) second_high = 0x9Fu;  // U+D800 and above: surrogates
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    need = 3;
    if (lead == 0xF0u) second_low = 0x90u;   // below U+10000: overlong
    if (lead == 0xF4u) second_high = 0x8Fu;  // above U+10FFFF
  } else {
    return offset + 1;
  }
  // A sequence cut off by the end is not read past it: E2 82 at offset 0 of a 2-byte text needs
  // index 2, so E2 counts alone.
  if (offset + need >= text.size()) return offset + 1;
  const unsigned char second = static_cast<unsigned char>(text[offset + 1]);
  // Each range lies within 80 to BF, so this also checks that the second byte is a continuation
  // byte; the loop starts at the third.
  if (second < second_low || second > second_high) return offset + 1;
  for (std::size_t i = 2; i <= need; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[offset + i]))) return offset + 1;
  }
  return offset + 1 + need;
}

// Byte offset of character `index`, or text.size() when the text has fewer characters.
std::size_t OffsetOfChar(const std::string& text, std::size_t index) {
  std::size_t offset = 0;
  const std::size_t size = text.size();
  for (std::size_t seen = 0; seen < index && offset < size; ++seen) offset = NextChar(text, offset);
  return offset;
}

}  // namespace

VRNUnicodeString::VRNUnicodeString(const char* text) {
  if (text != nullptr) text_ = text;
}

VRNUnicodeString::VRNUnicodeString(const char* bytes, std::size_t length) {
  if (bytes != nullptr && length > 0) text_.assign(bytes, length);
}

bool VRNUnicodeString::operator==(const char* other) const {
  if (other == nullptr) return text_.empty();
  return text_ == other;
}

VRNUnicodeString& VRNUnicodeString::operator+=(const VRNUnicodeString& other) {
  text_ += other.text_;
  return *this;
}

VRNUnicodeString& VRNUnicodeString::operator+=(const char* other) {
  if (other != nullptr) text_ += other;
  return *this;
}

int VRNUnicodeString::GetLengthInChar() const {
  std::size_t count = 0;
  const std::size_t size = text_.size();
  for (std::size_t offset = 0; offset < size; ++count) offset = NextChar(text_, offset);
  return static_cast<int>(count);
}

VRNUnicodeString VRNUnicodeString::SubString(int start, int length) const {
  if (start < 0) start = 0;
  // In "aéz" (bytes 61 C3 A9 7A), start 1 and length 1 give begin 1 and end 3: the two bytes of é.
  const std::size_t begin = OffsetOfChar(text_, static_cast<std::size_t>(start));
  if (begin >= text_.size() || length == 0) return VRNUnicodeString();
  if (length < 0) return VRNUnicodeString(std::string_view(text_).substr(begin));
  std::size_t end = begin;
  for (int taken = 0; taken < length && end < text_.size(); ++taken) end = NextChar(text_, end);
  return VRNUnicodeString(std::string_view(text_).substr(begin, end - begin));
}

int VRNUnicodeString::ReplaceAll(const VRNUnicodeString& from, const VRNUnicodeString& to) {
  // An empty pattern is found at every position without advancing pos, so the loop would not end.
  if (from.text_.empty()) return 0;
  int count = 0;
  // text_ stays unchanged until the scan is over, so from or to may be this very string. Inserted
  // text is not searched again: "aa" by "b" in "aaa" gives "ba" and 1.
  std::string result;
  std::size_t pos = 0;
  while (true) {
    const std::size_t found = text_.find(from.text_, pos);
    if (found == std::string::npos) break;
    result.append(text_, pos, found - pos);
    result += to.text_;
    pos = found + from.text_.size();
    ++count;
  }
  if (count == 0) return 0;
  result.append(text_, pos, std::string::npos);
  text_ = std::move(result);
  return count;
}

HRESULT VRNUnicodeString::ConvertToUTF8(char* buffer, std::size_t* length) const {
  if (length == nullptr) return E_POINTER;
  if (buffer == nullptr) {
    *length = text_.size();
    return S_OK;
  }
  // Capacity on entry, count on return: it is read before it is overwritten. The cut is by bytes
  // and may split a character; 5 bytes of text in a room of 5 get no NUL.
  const std::size_t room = *length;
  const std::size_t copied = room < text_.size() ? room : text_.size();
  if (copied > 0) std::memcpy(buffer, text_.data(), copied);
  if (copied < room) buffer[copied] = '\0';
  *length = copied;
  return S_OK;
}

VRNUnicodeString& VRNUnicodeString::BuildFromNum(int value, const char* format) {
  // Widened because FormatNumber rewrites integer conversions to their ll form: "%d" becomes
  // "%lld". "%u" does not suit a signed value and gives the empty text.
  text_ = xcad::FormatNumber(static_cast<long long>(value), format, xcad::NumberKind::kSigned);
  return *this;
}

VRNUnicodeString& VRNUnicodeString::BuildFromNum(long long value, const char* format) {
  text_ = xcad::FormatNumber(value, format, xcad::NumberKind::kSigned);
  return *this;
}

VRNUnicodeString& VRNUnicodeString::BuildFromNum(unsigned long long value, const char* format) {
  text_ = xcad::FormatNumber(value, format);
  return *this;
}

VRNUnicodeString& VRNUnicodeString::BuildFromNum(unsigned int value, const char* format) {
  // Widening as unsigned keeps values above 2147483647 positive.
  text_ = xcad::FormatNumber(static_cast<unsigned long long>(value), format);
  return *this;
}

VRNUnicodeString& VRNUnicodeString::BuildFromNum(double value, const char* format) {
  text_ = xcad::FormatNumber(value, format);
  return *this;
}

VRNUnicodeString operator+(const VRNUnicodeString& left, const VRNUnicodeString& right) {
  std::string text;
  text.reserve(left.Utf8().size() + right.Utf8().size());
  text += left.Utf8();
  text += right.Utf8();
  return VRNUnicodeString(std::move(text));
}

VRNUnicodeString operator+(const VRNUnicodeString& left, const char* right) {
  VRNUnicodeString result(left);
  result += right;
  return result;
}

VRNUnicodeString operator+(const char* left, const VRNUnicodeString& right) {
  VRNUnicodeString result(left);
  result += right;
  return result;
}

// Appends to the expiring left operand, so a chain such as a + b + c keeps extending one temporary
// instead of copying the text at each step.
VRNUnicodeString operator+(VRNUnicodeString&& left, const VRNUnicodeString& right) {
  left += right;
  return std::move(left);
}

VRNUnicodeString operator+(VRNUnicodeString&& left, const char* right) {
  left += right;
  return std::move(left);
}
