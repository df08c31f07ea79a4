/*
 * Turns a diagnostic into the single line a user reads, and decides whether such text is coloured.
 * The colour decision is made once for a stream by UseColor and passed on as a flag, so Paint and
 * FormatDiagnostic never look at the environment.
 */
#include "Diagnostic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Host.h"
#include "MappingInput.h"
#include "Text.h"

namespace xcadmap {

// On an unknown word `mode` is left as it was.
bool ParseColorMode(const std::string& text, ColorMode& mode) {
  if (text == "auto") {
    mode = ColorMode::kAuto;
  } else if (text == "always") {
    mode = ColorMode::kAlways;
  } else if (text == "never") {
    mode = ColorMode::kNever;
  } else {
    return false;
  }
  return true;
}

bool UseColor(ColorMode mode, int fd) {
  // An explicit choice comes first, so "always" colours even with NO_COLOR set or into a pipe.
  if (mode != ColorMode::kAuto) return mode == ColorMode::kAlways;
  const char* no_color = std::getenv("NO_COLOR");
  // NO_COLOR counts only when it is not empty.
  if (no_color != nullptr && no_color[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return host::IsTerminal(fd);
}

std::string Paint(const std::string& text, Style style, bool on) {
  if (!on || text.empty()) return text;
  const char* start = "";
  switch (style) {
    case Style::kBold:
      start = "\033[1m";
      break;
    case Style::kError:
      start = "\033[1;31m";
      break;
    case Style::kGood:
      start = "\033[32m";
      break;
    case Style::kAdded:
      start = "\033[32m";
      break;
    case Style::kRemoved:
      start = "\033[31m";
      break;
    case Style::kChanged:
      start = "\033[33m";
      break;
  }
  return start + text + "\033[0m";
}

std::string StatusLabel(HRESULT status) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(status));
  const std::string name = StatusName(status);
  // When StatusName answers with the same hex text, it is shown once instead of twice.
  return name == hex ? std::string(hex) : std::string(hex) + " " + name;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic, bool color) {
  std::string place = diagnostic.file.empty() ? "xcadmap" : DisplayName(diagnostic.file);
  // The position needs a file and a line above 0, giving "a.txt:3:7:".
  if (!diagnostic.file.empty() && diagnostic.line > 0) {
    place += ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column);
  }
  std::string line = Paint(place + ":", Style::kBold, color) + " " +
                     Paint("error:", Style::kError, color) + " " + diagnostic.reason;
  // Kind and status share one bracket, which is left out when both are missing.
  std::string detail = diagnostic.kind;
  if (diagnostic.has_status) {
    if (!detail.empty()) detail += ", ";
    detail += StatusLabel(diagnostic.status);
  }
  if (!detail.empty()) line += " [" + detail + "]";
  return line;
}

}  // namespace xcadmap
