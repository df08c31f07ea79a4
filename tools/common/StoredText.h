// The text of a stored file: what the tools and the Python module hand to the library when they
// read a mapping text from a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xcadtools {

/// Bytes of `file` that are the stored text: all of it but its trailing JSON white space (space,
/// tab, line feed, carriage return), which editors and shells leave after the text (a final line
/// break) and which is no part of what the library stored. Other bytes (a vertical tab, a form
/// feed, a NUL) are kept, so that the library refuses them as it refuses them anywhere else in a
/// text. The library itself reads exactly the text it is given.
std::size_t StoredTextLength(std::string_view file);

/// Cuts `file` to its stored text (StoredTextLength).
void TrimToStoredText(std::string& file);

}  // namespace xcadtools
