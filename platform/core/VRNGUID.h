// Interface and class identifiers: 16-byte GUIDs in the standard layout. The host's header
// (XCADGUIDConfig.h) supplies GUID, IID and their == and != comparisons: on Windows the
// system's own, so that these headers and <windows.h> can be included in any order.
#pragma once

#include "XCADExport.h"
#include "XCADGUIDConfig.h"

static_assert(sizeof(GUID) == 16, "a GUID has the standard 16-byte layout");
