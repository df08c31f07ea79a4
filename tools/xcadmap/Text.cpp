/*
 * Turns strings and byte counts into text fit for messages, and picks the listed word closest to a
 * mistyped one. There are two escaping styles: JSON literals, which come from
 * VRNOmxAppendJsonString, and C escapes with octal codes, which QuoteName builds itself.
 * ShownValue and QuoteName return ordinary text unchanged and quote only when a control character
 * is present. No state is kept between calls.
 */
#include "Text.h"

#include <algorithm>
#include <cstdio>

#include "VRNOmxJsonString.h"

namespace xcadmap {

void AppendJsonQuoted(std::string& out, std::string_view text) {
  VRNOmxAppendJsonString(out, text);
}

std::string JsonQuote(std::string_view text) {
  std::string out;
  // The 2 is for the enclosing quotes; escapes can still make the string grow past this.
  out.reserve(text.size() + 2);
  AppendJsonQuoted(out, text);
  return out;
}

bool HasControlCharacter(std::string_view text) {
  // Without the cast, a UTF-8 byte such as 0xC3 is negative where char is signed and would count
  // as a control character.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string ShownValue(std::string_view text) {
  return HasControlCharacter(text) ? JsonQuote(text) : std::string(text);
}

std::string QuoteName(std::string_view name) {
  // DEL (0x7f) counts here, though HasControlCharacter lets it pass. A quote or backslash alone
  // does not trigger quoting; both are escaped only once something else has.
  const bool needs_quotes = std::any_of(name.begin(), name.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
  if (!needs_quotes) return std::string(name);
  std::string out = "\"";
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (u < 0x20 || u == 0x7f) {
          char escaped[8];
          // Three octal digits are always written, so 0x1b becomes \033 and a digit that follows
          // in the name cannot be read as part of the escape.
          std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned>(u));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string DisplayName(const std::string& path) {
  return path == "-" ? "standard input" : QuoteName(path);
}

std::string FormatSize(std::uint64_t bytes) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes);
  int unit = -1;
  // 1536 is divided once, giving 1.5 with unit 0, "1.5 KiB". The largest 64-bit count stops at 16
  // with unit 5, the last entry of kUnits.
  while (value >= 1024 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // Exact multiples lose the decimal ("1 GiB"); 1025 bytes keeps it and shows as "1.0 KiB".
  if (value == static_cast<double>(static_cast<std::uint64_t>(value))) {
    std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  }
  return text;
}

namespace {

// Edits between two words: insertions, deletions, substitutions and swaps of two neighbours
// ("shwo" is one edit from "show").
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  // A flat table: d[i * width + j] is the cost of turning the first i bytes of a into the first j
  // bytes of b.
  std::vector<std::size_t> d((a.size() + 1) * width);
  for (std::size_t i = 0; i <= a.size(); ++i) d[i * width] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t best = std::min({d[(i - 1) * width + j] + 1, d[i * width + j - 1] + 1,
                                   d[(i - 1) * width + j - 1] + cost});
      // For "shwo" and "show" at i = j = 4, the last two letters are crossed, so the cost is d[2 *
      // 5 + 2] + 1 = 1 instead of 2 substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, d[(i - 2) * width + j - 2] + 1);
      }
      d[i * width + j] = best;
    }
  }
  return d[a.size() * width + b.size()];
}

}  // namespace

std::string Nearest(std::string_view typed, const std::vector<std::string>& names) {
  std::string best;
  std::size_t best_distance = SIZE_MAX;
  for (const std::string& name : names) {
    const std::size_t distance = EditDistance(typed, name);
    // The strict comparison keeps the earliest name on a tie.
    if (distance < best_distance) {
      best_distance = distance;
      best = name;
    }
  }
  // A typo changes a few characters: one in a short word, at most two in a longer one.
  const std::size_t allowed = typed.size() <= 3 ? 1 : 2;
  // With an empty list best_distance is still SIZE_MAX, so the result is empty.
  return best_distance <= allowed ? best : std::string();
}

}  // namespace xcadmap
