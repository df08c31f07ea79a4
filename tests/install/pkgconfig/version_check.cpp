// Built with nothing but `pkg-config --cflags --libs XCADSession`: prints the version of the
// library it runs with, and fails when that is not the version of the header it was built with.
#include <cstdio>
#include <cstring>
#include <string>

#include "XCADSessionVersion.h"

int main() {
  const std::string from_macros = std::to_string(XCADSESSION_VERSION_MAJOR) + "." +
                                  std::to_string(XCADSESSION_VERSION_MINOR) + "." +
                                  std::to_string(XCADSESSION_VERSION_PATCH);
  std::printf("%s\n", XCADSessionVersion());
  if (from_macros != XCADSESSION_VERSION_STRING) return 1;
  return std::strcmp(XCADSessionVersion(), XCADSESSION_VERSION_STRING) == 0 ? 0 : 2;
}
