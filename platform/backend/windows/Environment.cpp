#include <cstdlib>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

// The C runtime keeps its own copy of the environment, which _putenv_s and the process start
// fill; getenv reads it.
const char* GetEnvironmentVariable(const char* name) { return std::getenv(name); }

bool SetEnvironmentVariable(const char* name, const char* value) {
  // An empty value removes the variable on Windows; that is the closest to "undefined".
  return _putenv_s(name, value != nullptr ? value : "") == 0;
}

}  // namespace xcad::backend
