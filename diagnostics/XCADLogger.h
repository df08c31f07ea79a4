// XCADLogger: the diagnostic trace of the mapping code, and the text dumps of mapping tables,
// references and instances.
#pragma once

#include "VRNUnicodeString.h"
#include "XCADExport.h"

class XCADMappingInstance;
class XCADMappingReference;
class XCADMappingTable;

/// Receives the lines of the logger while it is installed (see XCADLogger::SetSink): `label` is
/// the line's label (empty when it has none) and `message` its text, without the "[PrdXCADLog]"
/// tag or brackets. `context` is the pointer given with the sink.
using XCADLogSink = void (*)(void* context, const VRNUnicodeString& label,
                             const VRNUnicodeString& message);

/// Which lines a sink receives (see XCADLogger::SetSink). kAll: every line. kRefusals: only the
/// lines that say why something was refused (a missing mandatory key, an unreadable or
/// unsupported version, a text that is not a mapping object, instances refused with their
/// reference, an envelope that does not open or cannot be made, a text over the read limit, a
/// setter refusing a value too long); the traces of what succeeds (the indented input and output
/// JSON, the table dumps, the envelope's sizes and texts, the stamp traces) are then not even
/// built.
enum class XCADLogLines { kAll, kRefusals };

/// Static services: one "[PrdXCADLog]" line per message on standard output when the
/// environment variable "ActivateXCADLogger" was defined at the first call, and text dumps.
class XCAD_EXPORT XCADLogger {
 public:
  /// True when "ActivateXCADLogger" was defined (with any value) at the first call in the
  /// process; the answer never changes afterwards.
  static bool IsActive();

  /// Writes "[PrdXCADLog]", then "[label]" when the label is not empty, then the message, as one
  /// line on standard output, and flushes. Does nothing when the logger is off.
  /// While a sink is installed, the line goes to the sink instead (see SetSink).
  static void log(VRNUnicodeString message, VRNUnicodeString label);

  /// Installs `sink` (with `context`) as the receiver of every line the logger writes, whether
  /// or not "ActivateXCADLogger" is defined; nothing then reaches standard output. IsActive()
  /// keeps its answer. `SetSink(nullptr, nullptr)` removes the sink and restores the output on
  /// standard output when the logger is active.
  ///
  /// Threads: SetSink may be called while other threads log. Lines logged after SetSink returns
  /// go to the new receiver; when SetSink returns, no thread is still inside the previous sink,
  /// so its context may be released then. Several threads may be inside one sink at once: the
  /// sink serializes what it shares. Inside a sink, on the thread that runs it, SetSink does
  /// nothing and the lines the sink logs itself are dropped (no recursion, no deadlock). A sink
  /// that throws loses its line; the operation that logged goes on.
  static void SetSink(XCADLogSink sink, void* context);

  /// SetSink, with the lines the sink receives chosen: with XCADLogLines::kRefusals only the
  /// lines that explain a refusal reach it, and the other lines go nowhere (not to standard
  /// output either) while it is installed. `SetSink(sink, context)` is
  /// `SetSink(sink, context, XCADLogLines::kAll)`.
  static void SetSink(XCADLogSink sink, void* context, XCADLogLines lines);

  /// Dump of an instance: one line with its identifiers, local flag and versioned stamp.
  static VRNUnicodeString ToString(XCADMappingInstance& instance);
  /// Dump of a reference: its line, then its instance block when it has instances.
  static VRNUnicodeString ToString(XCADMappingReference& reference);
  /// Dump of a table: version line, references block, closing brace.
  static VRNUnicodeString ToString(XCADMappingTable& table);
};
