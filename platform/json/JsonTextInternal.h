// JsonTextInternal: the one JSON string escaper and compact text writer of the project, header
// only so that the tools may use it as well. The JSON model's serializer, the mapping writer and
// xcadmap's output all write through it, so that the same text always gets the same escapes.
//
// Escapes: the quotation mark and the backslash are escaped with a backslash; the control
// characters U+0000 to U+001F as \b, \t, \n, \f, \r where JSON has a short form and as \u00xx
// (lower-case hexadecimal) otherwise. Every other byte is copied as it is: UTF-8 passes through
// unchanged, and whoever writes a text that may hold invalid UTF-8 repairs it first (the escaper
// says whether it saw any non-ASCII byte, so that callers validate only texts that need it).
// The scan reads eight bytes at a time and copies the runs between escapes whole.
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

/// A word whose byte has its high bit set where the byte of `word` is below 0x20, a quotation
/// mark or a backslash. Bytes above the first flagged one may be flagged wrongly (a borrow runs
/// upwards), never the first one itself, and a word without such a byte gives 0.
inline std::uint64_t EscapeMask(std::uint64_t word) {
  const std::uint64_t quote = word ^ (kOnes * '"');
  const std::uint64_t backslash = word ^ (kOnes * '\\');
  const std::uint64_t control = (word - kOnes * 0x20) & ~word;
  const std::uint64_t is_quote = (quote - kOnes) & ~quote;
  const std::uint64_t is_backslash = (backslash - kOnes) & ~backslash;
  return (control | is_quote | is_backslash) & kHighBits;
}

/// Index in memory order of the first flagged byte of a non-zero mask.
inline std::size_t FirstFlagged(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(mask)) >> 3;
  } else {
    return static_cast<std::size_t>(std::countl_zero(mask)) >> 3;
  }
}

inline void AppendEscape(unsigned char c, std::string& out) {
  const char code = kEscapes.code[c];
  if (code != 'u') {
    const char pair[2] = {'\\', code};
    out.append(pair, 2);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
  out.append(escape, 6);
}

}  // namespace text_detail

/// Appends the escaped bytes of `text`, without quotation marks, to `out`. Returns true when
/// `text` holds a byte above 0x7F (so that the caller knows whether UTF-8 needs checking).
inline bool AppendEscaped(std::string_view text, std::string& out) {
  using namespace text_detail;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t run = 0;  // start of the bytes not yet copied
  std::size_t i = 0;
  std::uint64_t seen = 0;
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    seen |= word;
    const std::uint64_t mask = EscapeMask(word);
    if (mask == 0) {
      i += 8;
      continue;
    }
    i += FirstFlagged(mask);
    out.append(data + run, i - run);
    AppendEscape(static_cast<unsigned char>(data[i]), out);
    run = ++i;
  }
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    seen |= c;
    if (kEscapes.code[c] == 0) continue;
    out.append(data + run, i - run);
    AppendEscape(c, out);
    run = i + 1;
  }
  out.append(data + run, size - run);
  return (seen & kHighBits) != 0;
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
