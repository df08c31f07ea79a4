// Windows build of the identifier type: GUID, IID and their == and != comparisons are the
// system's own, so that a program may include <windows.h> before or after the library's headers.
#pragma once

#include <guiddef.h>
