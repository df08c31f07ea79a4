// JsonTextInternal: the one JSON string escaper and compact text writer of the project, header
// only so that the tools may use it as well. The JSON model's serializer, the mapping writer and
// xcadmap's output all write through it, so that the same text always gets the same escapes.
//
// Escapes: the quotation mark and the backslash are escaped with a backslash; the control
// characters U+0000 to U+001F as \b, \t, \n, \f, \r where JSON has a short form and as \u00xx
// (lower-case hexadecimal) otherwise. Every other byte is copied as it is: UTF-8 passes through
// unchanged, and whoever writes a text that may hold invalid UTF-8 repairs it first (the escaper
// says whether it saw any non-ASCII byte, so that callers validate only texts that need it).
// The scan reads eight bytes at a time and stores them whole, into a string or through a raw
// pointer into a buffer the caller sized.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace xcad::json {
namespace text_detail {

/// The escape letter of each byte: 0 for a byte copied as it is, 'u' for the \u00xx form.
struct EscapeTable {
  char code[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code[static_cast<unsigned char>('\b')] = 'b';
    code[static_cast<unsigned char>('\t')] = 't';
    code[static_cast<unsigned char>('\n')] = 'n';
    code[static_cast<unsigned char>('\f')] = 'f';
    code[static_cast<unsigned char>('\r')] = 'r';
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('\\')] = '\\';
  }
};
inline constexpr EscapeTable kEscapes;

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

/// The word tests of the eight-byte scans (this escaper, and the JSON model's checks of a text
/// before it is parsed): a word whose byte has its high bit set where the byte of `word` is below
/// `limit` (1 to 0x80). Bytes above the first flagged one may be flagged wrongly (a borrow runs
/// upwards), never the first one itself, and a word without such a byte gives 0.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit) {
  return (word - kOnes * limit) & ~word & kHighBits;
}

/// As BytesBelow, for the bytes of `word` equal to `c`.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
  return BytesBelow(word ^ (kOnes * c), 1);
}

/// As BytesBelow, for the bytes of `word` that need an escape: below 0x20, a quotation mark or a
/// backslash.
inline std::uint64_t EscapeMask(std::uint64_t word) {
  return BytesBelow(word, 0x20) | BytesEqual(word, '"') | BytesEqual(word, '\\');
}

/// Index in memory order of the first flagged byte of a non-zero mask.
inline std::size_t FirstFlagged(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(mask)) >> 3;
  } else {
    return static_cast<std::size_t>(std::countl_zero(mask)) >> 3;
  }
}

/// Bytes of the longest escape (\u00xx).
inline constexpr std::size_t kLongestEscape = 6;

/// Writes the escape of `c` (a byte that needs one) at `at`; returns the end of what it wrote.
inline char* WriteEscape(unsigned char c, char* at) {
  const char code = kEscapes.code[c];
  at[0] = '\\';
  if (code != 'u') {
    at[1] = code;
    return at + 2;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const char digits[4] = {'0', '0', kHex[c >> 4], kHex[c & 0xF]};
  at[1] = 'u';
  std::memcpy(at + 2, digits, sizeof digits);
  return at + kLongestEscape;
}

}  // namespace text_detail

/// Bytes of room that WriteEscaped needs past the text it is given (it stores whole words).
inline constexpr std::size_t kEscapeOverrun = 8;

/// Writes the escaped bytes of `text`, without quotation marks, at `at` and returns the end of
/// what it wrote. `at` has room for text.size() + kEscapeOverrun bytes. Before each escape,
/// `room(at, bytes)` is called with the bytes that the escape and the rest of the text need from
/// `at` on (the overrun included); it makes that room and returns where writing goes on (the
/// same place of a buffer that it may have moved). `non_ascii` is set when the text holds a byte
/// above 0x7F.
template <typename Room>
char* WriteEscaped(std::string_view text, char* at, Room&& room, bool& non_ascii) {
  using namespace text_detail;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  // The high bits still looked for: a word stops at its first byte above 0x7F until one is seen.
  std::uint64_t looked_for = non_ascii ? 0 : kHighBits;
  // Each word is stored whole, and the end moves past the bytes of it that need no escape.
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    std::memcpy(at, &word, 8);
    const std::uint64_t mask = EscapeMask(word) | (word & looked_for);
    if (mask == 0) {
      at += 8;
      i += 8;
      continue;
    }
    const std::size_t clean = FirstFlagged(mask);
    at += clean;
    i += clean;
    const auto c = static_cast<unsigned char>(data[i]);
    if (c > 0x7F) {  // stored already
      looked_for = 0;
      ++at;
      ++i;
      continue;
    }
    at = room(at, kLongestEscape + (size - i - 1) + kEscapeOverrun);
    at = WriteEscape(c, at);
    ++i;
  }
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (kEscapes.code[c] == 0) {
      if (c > 0x7F) looked_for = 0;
      *at++ = static_cast<char>(c);
      continue;
    }
    at = room(at, kLongestEscape + (size - i - 1) + kEscapeOverrun);
    at = WriteEscape(c, at);
  }
  non_ascii = looked_for == 0;
  return at;
}

/// Appends the escaped bytes of `text`, without quotation marks, to `out`. Returns true when
/// `text` holds a byte above 0x7F (so that the caller knows whether UTF-8 needs checking).
inline bool AppendEscaped(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size() + kEscapeOverrun);
  const auto room = [&out](char* at, std::size_t bytes) {
    const auto used = static_cast<std::size_t>(at - out.data());
    if (out.size() - used < bytes) out.resize(used + bytes);
    return out.data() + used;
  };
  bool non_ascii = false;
  const char* const end = WriteEscaped(text, out.data() + start, room, non_ascii);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return non_ascii;
}

/// Appends the JSON string literal of `text` (quotation marks included) to `out`; returns
/// whether `text` holds a non-ASCII byte, as AppendEscaped.
inline bool AppendString(std::string_view text, std::string& out) {
  out.push_back('"');
  const bool non_ascii = AppendEscaped(text, out);
  out.push_back('"');
  return non_ascii;
}

/// The JSON string literal of `text`.
inline std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendString(text, out);
  return out;
}

/// Compact JSON text built front to back into one string: punctuation, keys, strings, numbers
/// and booleans, with no white space between them. The caller keeps the structure well formed.
class CompactWriter {
 public:
  /// Starts with `reserve` bytes of room.
  explicit CompactWriter(std::size_t reserve = 0) { out_.reserve(reserve); }

  /// Appends bytes that need no escaping (punctuation, keys with their quotes and colon).
  void Raw(std::string_view text) { out_.append(text.data(), text.size()); }
  void Raw(char c) { out_.push_back(c); }
  /// Appends a string literal; returns whether it held a non-ASCII byte.
  bool String(std::string_view text) { return AppendString(text, out_); }
  void Bool(bool value) { value ? Raw("true") : Raw("false"); }
  /// Appends an integer in decimal.
  template <typename Integer>
  void Int(Integer value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, static_cast<std::size_t>(result.ptr - digits));
  }

  /// Bytes written so far; Truncate(Size()) undoes what was written after that point.
  std::size_t Size() const { return out_.size(); }
  void Truncate(std::size_t size) { out_.resize(size); }
  /// The string written into, for writers that append their own pieces.
  std::string& Text() { return out_; }
  /// The text; the writer is left empty.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace xcad::json
