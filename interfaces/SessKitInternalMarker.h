// SessKitInternalMarker: the marker that tags the library's interface as internal to the
// platform.
#pragma once

#include "XCADExport.h"

/// Always 1. The platform looks for this unmangled symbol to recognise the library as one of
/// its own.
extern "C" XCAD_EXPORT int SessKitInternalMarker();
