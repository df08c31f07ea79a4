/*
 * Runs both sets of checks; failure 3 exits as 3 or 13 respectively.
 */
#include <cstdio>

#include "Checks.h"

int main() {
  const int first = RunChecksWindowsFirst();
  const int last = RunChecksWindowsLast();
  std::printf("windows.h first: %d, windows.h last: %d\n", first, last);
  return first != 0 ? first : last != 0 ? 10 + last : 0;
}
