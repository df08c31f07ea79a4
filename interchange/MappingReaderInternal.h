// The mapping reader's entry with its reading strategy chosen (for tests and fuzzing that
// compare reading while parsing with reading through the document), and what a read found.
#pragma once

#include "MappingReadDetailInternal.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"

class VRNBaseUnknown;
class XCADMappingTable;

namespace xcad::interchange {

/// TranslateToMappingTable; `may_stream` lets the text be read while it is parsed, for the
/// texts that way takes on. `detail`, when given, receives what the read found.
HRESULT ReadText(VRNUnicodeString text, const VRNBaseUnknown& owner, XCADMappingTable& table,
                 bool may_stream, ReadDetail* detail = nullptr);

/// TranslateToMappingTable through the text's document, whatever the text.
HRESULT ReadTextWithDocument(VRNUnicodeString text, const VRNBaseUnknown& owner,
                             XCADMappingTable& table);

}  // namespace xcad::interchange
