#include "XCADLogger.h"

#include <cstdio>
#include <string>

#include "VRNGetEnv.h"

bool XCADLogger::IsActive() {
  // Read once, on first use; a function-local static is initialized exactly once even when
  // several threads make the first call.
  static const bool active = VRNGetEnv("ActivateXCADLogger") != nullptr;
  return active;
}

void XCADLogger::log(VRNUnicodeString message, VRNUnicodeString label) {
  if (!IsActive()) return;
  std::string line = "[PrdXCADLog]";
  if (!label.IsEmpty()) {
    line += '[';
    line += label.ConvertToChar();
    line += ']';
  }
  line += message.ConvertToChar();
  line += '\n';
  // One write per line, so that lines from several threads do not interleave within a line.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}
