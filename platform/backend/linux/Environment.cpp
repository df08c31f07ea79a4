/*
 * Reads and changes variables of the process's own environment; setting a null value removes the
 * variable instead.
 */
#include <cstdlib>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

const char* GetEnvironmentVariable(const char* name) { return std::getenv(name); }

bool SetEnvironmentVariable(const char* name, const char* value) {
  return (value != nullptr ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

}  // namespace xcad::backend
