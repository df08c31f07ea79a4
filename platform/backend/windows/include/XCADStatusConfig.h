// Windows build of the status type: HRESULT (a 32-bit `long`), the standard statuses (S_OK,
// E_FAIL, ...) and SUCCEEDED/FAILED are the system's own, so that a program may include
// <windows.h> before or after the library's headers.
#pragma once

#include <windef.h>    // HRESULT
#include <winerror.h>  // S_OK, S_FALSE, E_FAIL, E_INVALIDARG, ..., SUCCEEDED, FAILED
