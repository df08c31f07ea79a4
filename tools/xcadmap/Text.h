// Text helpers shared by the commands: JSON string literals, file names in one-line messages,
// sizes for people, and the nearest of a list of names (for "did you mean").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xcadmap {

/// `text` as a JSON string literal: quotes, backslashes and control characters escaped, other
/// bytes (UTF-8) as they are. The one escaper of the tool's JSON and of the values it shows.
std::string JsonQuote(std::string_view text);

/// Appends JsonQuote(text) to `out`, without a temporary.
void AppendJsonQuoted(std::string& out, std::string_view text);

/// True when `text` holds a control character (below U+0020), which a terminal may take for a
/// command (an escape sequence can rewrite what it shows).
bool HasControlCharacter(std::string_view text);

/// A value (an identifier, a stamp) as it may stand in text for people: unchanged unless it
/// holds a control character; then as JsonQuote gives it.
std::string ShownValue(std::string_view text);

/// A file name as it may stand in a one-line message: unchanged unless it holds a control
/// character (a newline, a tab, an escape, ...); then in double quotes with C escapes, the way
/// git quotes such names ("a\nb", "\033[31m", with \" and \\ inside the quotes).
std::string QuoteName(std::string_view name);

/// "standard input" for "-", else the path, quoted as QuoteName does.
std::string DisplayName(const std::string& path);

/// A byte count for people: "512 bytes", "1.5 KiB", "1 GiB".
std::string FormatSize(std::uint64_t bytes);

/// The name of `names` closest to `typed` by edit distance when it is close enough to be a
/// likely typo; empty otherwise.
std::string Nearest(std::string_view typed, const std::vector<std::string>& names);

}  // namespace xcadmap
