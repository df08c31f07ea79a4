// The checks that each file of the consumer runs, with <windows.h> included before or after the
// library's headers: statuses, identifiers and a round trip through the DLL.
#pragma once

/// 0 when every check passed, else the number of the first that failed.
int RunChecksWindowsFirst();
int RunChecksWindowsLast();
