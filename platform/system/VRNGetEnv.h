// Environment variables of the process.
#pragma once

#include "XCADExport.h"

/// The value of the environment variable `name` as narrow text, or null when it is not defined.
/// The text stays valid until the variable is changed.
XCAD_EXPORT const char* VRNGetEnv(const char* name);
