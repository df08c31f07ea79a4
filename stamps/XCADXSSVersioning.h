// XCADXSSVersioning: the text forms of synchronization stamps (bare, versioned "V<n>:",
// CE-derived "V0XSS:") and the stamp reader of mapping JSON nodes.
#pragma once

#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNOmxJsonObject;

/// Static services on stamp texts. Versions: -1 none, 0 CE-derived, 1 and 2 unversioned stamps
/// read from a node (IsSetXSS false / true), 3 the default of a new mapping object.
class XCAD_EXPORT XCADXSSVersioning {
 public:
  /// "V0XSS:" followed by `stamp`.
  static VRNUnicodeString AddFromCESPrefix(const VRNUnicodeString& stamp);
  /// "V", the version in decimal, ":", then `stamp`; any version, without a range test.
  static VRNUnicodeString ComputeXSSWithVersion(const VRNUnicodeString& stamp, int version);
  /// The version that `text` carries: the digit after "V" for a "V<digits>:" prefix, 0 for a
  /// "V0XSS:" prefix, -1 otherwise.
  static int GetXSSVersion(const VRNUnicodeString& text);
  /// `text` without its version prefix: three characters cut for "V<digits>:", six for
  /// "V0XSS:", unchanged otherwise.
  static VRNUnicodeString GetXSSFromXSSWithVersion(const VRNUnicodeString& text);
  /// True when `text` begins with "V0XSS:".
  static bool HasFromCESPrefix(const VRNUnicodeString& text);
  /// Works out the bare stamp and its version from a node's "XCADSynchroStamp", "CEStamp" and
  /// "IsSetXSS". Returns -1 (stamp untouched) when the node holds neither stamp, else the
  /// version, with `stamp` set to the bare stamp.
  static int GetStampParser(const VRNOmxJsonObject& node, VRNUnicodeString& stamp);
  /// The versioned form of what GetStampParser works out ("V-1:" for a node without stamp).
  static VRNUnicodeString GetStampWithVersion(const VRNOmxJsonObject& node);
};
