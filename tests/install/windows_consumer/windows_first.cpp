// <windows.h> first, then every header of the package.
#include <windows.h>

#include <cstring>

#include "all_headers.h"
#include "Checks.h"

int RunChecksWindowsFirst() {
#include "ChecksBody.inc"
}
