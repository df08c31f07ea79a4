// XCADStatusNames: the name and the sentence of each status the library and its platform layer
// answer, from one table, so that programs show statuses as the library names them.
#pragma once

#include "VRNStatus.h"
#include "XCADExport.h"

/// The constant's name of `status` ("S_OK", "S_FALSE", "E_FAIL", "E_INVALIDARG",
/// "E_OUTOFMEMORY", "E_NOINTERFACE", "E_POINTER", "E_NOTIMPL", "VRNZ_E_OUTOFMEMORY",
/// "VRNZ_E_INSUFFICIENTBUFFER", "VRNZ_E_BADDATA", and "E_NOT_SUFFICIENT_BUFFER" and
/// "E_UNEXPECTED" of the C interface), or the empty text for a status the library does not
/// name. A static text, never null.
XCAD_EXPORT const char* XCADStatusName(HRESULT status);

/// What `status` means, as one lower-case English sentence without a final full stop ("the
/// operation failed" for E_FAIL), or the empty text for a status the library does not name. A
/// static text, never null. A refusal's own reason (XCADMappingReadReport::reason) says more
/// than this; the sentence serves where no reason was given.
XCAD_EXPORT const char* XCADStatusSentence(HRESULT status);
