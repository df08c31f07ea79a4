// Every header of the package first, then <windows.h>.
#include <cstring>

#include "all_headers.h"
#include "Checks.h"

#include <windows.h>

int RunChecksWindowsLast() {
#include "ChecksBody.inc"
}
