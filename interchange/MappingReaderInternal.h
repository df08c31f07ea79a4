// The mapping reader's entry, with the read through the document beside it (for tests and
// fuzzing that compare the two), and what a read found.
#pragma once

#include "MappingReadDetailInternal.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"

class VRNBaseUnknown;
class XCADMappingTable;

namespace xcad::interchange {

/// TranslateToMappingTable: with `one_pass`, the text is read as it is parsed, once (the
/// library's read); without, the JSON model loads its document and ParseMappingTable reads it
/// (the read that tests and fuzzing compare with it; it notes no detail). `detail`, when given,
/// receives what the read found.
HRESULT ReadText(VRNUnicodeString text, const VRNBaseUnknown& owner, XCADMappingTable& table,
                 bool one_pass, ReadDetail* detail = nullptr);

}  // namespace xcad::interchange
