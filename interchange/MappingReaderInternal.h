// The mapping reader's entry with its reading strategy chosen, for tests and fuzzing that
// compare the stream reader with the document reader.
#pragma once

#include "VRNStatus.h"
#include "VRNUnicodeString.h"

class VRNBaseUnknown;
class XCADMappingTable;

namespace xcad::interchange {

/// TranslateToMappingTable; `may_stream` lets the stream reader read the texts it takes on.
HRESULT ReadText(VRNUnicodeString text, const VRNBaseUnknown& owner, XCADMappingTable& table,
                 bool may_stream);

/// TranslateToMappingTable through the text's document, whatever the text.
HRESULT ReadTextWithDocument(VRNUnicodeString text, const VRNBaseUnknown& owner,
                             XCADMappingTable& table);

}  // namespace xcad::interchange
