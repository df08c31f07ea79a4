// XCADLogger: the diagnostic trace of the mapping code, and the text dumps of mapping tables,
// references and instances.
#pragma once

#include "VRNUnicodeString.h"
#include "XCADExport.h"

class XCADMappingInstance;
class XCADMappingReference;
class XCADMappingTable;

/// Static services: one "[PrdXCADLog]" line per message on standard output when the
/// environment variable "ActivateXCADLogger" was defined at the first call, and text dumps.
class XCAD_EXPORT XCADLogger {
 public:
  /// True when "ActivateXCADLogger" was defined (with any value) at the first call in the
  /// process; the answer never changes afterwards.
  static bool IsActive();

  /// Writes "[PrdXCADLog]", then "[label]" when the label is not empty, then the message, as one
  /// line on standard output, and flushes. Does nothing when the logger is off.
  static void log(VRNUnicodeString message, VRNUnicodeString label);

  /// Dump of an instance: one line with its identifiers, local flag and versioned stamp.
  static VRNUnicodeString ToString(XCADMappingInstance& instance);
  /// Dump of a reference: its line, then its instance block when it has instances.
  static VRNUnicodeString ToString(XCADMappingReference& reference);
  /// Dump of a table: version line, references block, closing brace.
  static VRNUnicodeString ToString(XCADMappingTable& table);
};
