// Reading a stored mapping text into a table, with what the library's read report tells when it
// fails.
#pragma once

#include <cstdint>
#include <string>

#include "VRNStatus.h"

class XCADMappingTable;

namespace xcadmap {

/// What became of reading one text: the library's read report, in the tool's own types.
struct LoadResult {
  /// The library's status for the text: what XCADMappingParser::TranslateToMappingTable answers.
  HRESULT status = E_FAIL;
  /// The kind of the refusal as the library names it ("none" on success, "duplicate-id", ...).
  std::string kind = "other";
  /// True when the text was in the compressed envelope.
  bool envelope = false;
  /// When the read failed: why, in words (the library's sentence).
  std::string reason;
  /// The XCAD identifier of the element at fault, when it has one.
  std::string xcad_id;
  /// Where in the JSON text reading stopped: 1-based line and column, 0 when unknown.
  int line = 0;
  int column = 0;
  /// The format version read, -1 when none.
  int version = -1;
  /// References and instances added to the table.
  int references = 0;
  int instances = 0;

  bool ok() const { return SUCCEEDED(status); }
};

/// Reads `text` (plain JSON of any version 6 to 12, or an envelope) into `table` through the
/// library with the logger as it is, taking the text over without a copy, and returns the
/// library's report of the read. Never throws.
LoadResult LoadMappingText(std::string&& text, XCADMappingTable& table);

/// "0x80004005" and, for the statuses the library names (XCADStatusName), " (E_FAIL)" and the
/// like.
std::string StatusText(HRESULT status);
/// The name alone ("E_FAIL", "S_OK"), or the hexadecimal number for a status without a name.
std::string StatusName(HRESULT status);

}  // namespace xcadmap
