/*
 * Hands callers the version text compiled into the library itself.
 */
#include "XCADSessionVersion.h"

const char* XCADSessionVersion() { return XCADSESSION_VERSION_STRING; }
