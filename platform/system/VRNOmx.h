// VRNOmx: the platform's error trace, through which session code reports what it could not do.
#pragma once

#include <functional>
#include <string>

#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// One entry of the error trace, as handed to a trace hook.
struct VRNOmxErrorEntry {
  /// Severity: 0 information, higher values are more severe.
  int severity = 0;
  /// Source file that reported (file name only, without its folder).
  std::string file;
  /// Line in the source file.
  int line = 0;
  /// Short identifier of the event, stable for tools that filter the trace.
  std::string tag;
  /// Human-readable description.
  std::string text;
  /// The whole line as written to standard error (without its newline).
  std::string formatted;
};

/// Receives every entry of the error trace (besides standard error), for tools and tests.
using VRNOmxErrorTraceHook = std::function<void(const VRNOmxErrorEntry&)>;

/// The error trace: one line per call on standard error, of the form
///   `[VRNOmx] severity <n> <tag>: <text> (<file>:<line>)`
/// Control characters in the tag and text are written as spaces so that each call stays on
/// one line.
class XCAD_EXPORT VRNOmx {
 public:
  /// Writes one trace line for the event `tag` described by `text`, reported at `file`:`line`
  /// with `severity`. Null texts are written as empty. Never throws.
  static void LogError(int severity, const char* file, int line, const char* tag, const char* text);
  /// As above, with the description as a Unicode string.
  static void LogError(int severity, const char* file, int line, const char* tag,
                       const VRNUnicodeString& text);

  /// Installs `hook` to receive every later entry (an empty hook removes it); returns the hook
  /// it replaces. The hook runs on the reporting thread, one call at a time.
  static VRNOmxErrorTraceHook SetErrorTraceHook(VRNOmxErrorTraceHook hook);
};
