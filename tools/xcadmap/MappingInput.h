// Reading a stored mapping text into a table, with a reason a user can act on when it fails.
#pragma once

#include <string>

#include "VRNStatus.h"

class XCADMappingTable;

namespace xcadmap {

/// What became of reading one text.
struct LoadResult {
  /// The library's status for the text: what XCADMappingParser::TranslateToMappingTable answers.
  HRESULT status = E_FAIL;
  /// True when the text was in the compressed envelope.
  bool envelope = false;
  /// When the read failed: why, in words ("damaged envelope (VRNZ_E_BADDATA)", "unsupported
  /// format version 13", ...).
  std::string reason;
  /// True when the text is JSON of a supported version whose content the reader refused (a
  /// missing key, a duplicate, ...): the library's diagnostic lines tell which.
  bool content_refused = false;

  bool ok() const { return SUCCEEDED(status); }
};

/// Trailing white space of a file (a final line break) is no part of the stored text: removes it.
void TrimTrailingSpace(std::string& text);

/// True when `text` begins with an envelope prefix: "V", digits, ":", digits, ":".
bool HasEnvelopePrefix(const std::string& text);

/// Reads `text` (plain JSON of any version 6 to 12, or an envelope) into `table` through the
/// library, taking the text over without a copy. An envelope is opened first, so that a damaged
/// one is told apart from a bad JSON text; the table then gets exactly what the library's reader
/// gives for the original text. Never throws.
LoadResult LoadMappingText(std::string&& text, XCADMappingTable& table);

/// "0x80004005" and, for the statuses the library names, " (E_FAIL)" and the like.
std::string StatusText(HRESULT status);

}  // namespace xcadmap
