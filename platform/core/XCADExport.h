// The library's export macro. XCAD_EXPORT marks every class and function that callers of the
// shared library reach; the host-specific spelling lives in the backend's XCADExportConfig.h.
#pragma once

#include "XCADExportConfig.h"
