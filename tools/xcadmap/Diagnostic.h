// The one form of xcadmap's diagnostics and its colours.
//
// Every message about a text or a file, from every command, is one line:
//
//   FILE:LINE:COLUMN: error: REASON [KIND, STATUS NAME]
//
// FILE is the name as given ("standard input" for "-", quoted when it holds control
// characters); ":LINE:COLUMN" is there when the reader knows where it stopped; REASON is a
// sentence; the bracket holds what is known of the kind of refusal (the read report's cause
// name: "not-json", "over-limit", ...) and the library's status ("0x80004005 E_FAIL"), and is
// left out when neither is known (a file that cannot be opened). A message about the command
// line itself names the program instead of a file: "xcadmap: error: REASON".
#pragma once

#include <string>

#include "VRNStatus.h"

namespace xcadmap {

/// How colour is chosen: on a terminal only (and not with NO_COLOR set), always, or never.
enum class ColorMode { kAuto, kAlways, kNever };

/// Reads "auto", "always" or "never"; false for anything else.
bool ParseColorMode(const std::string& text, ColorMode& mode);

/// Whether output to `fd` (1 or 2) is coloured under `mode`: kAuto colours a terminal unless
/// NO_COLOR is set to a non-empty value or TERM is "dumb".
bool UseColor(ColorMode mode, int fd);

/// The styles of the tool's output.
enum class Style { kBold, kError, kGood, kAdded, kRemoved, kChanged };

/// `text` in `style` when `on`, as it is otherwise.
std::string Paint(const std::string& text, Style style, bool on);

/// One diagnostic. `file` empty: about the command line (the program's name stands first).
struct Diagnostic {
  std::string file;
  int line = 0;
  int column = 0;
  std::string reason;
  /// The kind of refusal ("not-json", "over-limit", ...), or empty.
  std::string kind;
  bool has_status = false;
  HRESULT status = S_OK;
};

/// The diagnostic as one line, without its line break.
std::string FormatDiagnostic(const Diagnostic& diagnostic, bool color);

/// The status as diagnostics and the check command show it: "0x80004005 E_FAIL", or the
/// number alone for a status without a name.
std::string StatusLabel(HRESULT status);

}  // namespace xcadmap
