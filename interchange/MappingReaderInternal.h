// The mapping reader's entry with its reading strategy chosen (for tests and fuzzing that
// compare reading while parsing with reading through the document), and what a read found.
#pragma once

#include <string>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"

class VRNBaseUnknown;
class XCADMappingTable;

namespace xcad::interchange {

/// What a read found beyond its status: filled only when asked for, so that a plain read builds
/// none of it.
struct ReadDetail {
  /// Empty on success; else one sentence naming what is at fault.
  std::string reason;
  /// The XCAD identifier of the element at fault, when it has one.
  std::string xcad_id;
  /// Where in the JSON text reading stopped: a byte offset (-1 when unknown), 1-based line and
  /// column in characters (0 when unknown).
  long long offset = -1;
  int line = 0;
  int column = 0;
  /// The element at fault: its 0-based place in "References" and in its "Instances" (-1 when
  /// the fault is not in one).
  int reference_element = -1;
  int instance_element = -1;
  int version = -1;
  bool enveloped = false;
};

/// TranslateToMappingTable; `may_stream` lets the text be read while it is parsed, for the
/// texts that way takes on. `detail`, when given, receives what the read found.
HRESULT ReadText(VRNUnicodeString text, const VRNBaseUnknown& owner, XCADMappingTable& table,
                 bool may_stream, ReadDetail* detail = nullptr);

/// TranslateToMappingTable through the text's document, whatever the text.
HRESULT ReadTextWithDocument(VRNUnicodeString text, const VRNBaseUnknown& owner,
                             XCADMappingTable& table);

}  // namespace xcad::interchange
