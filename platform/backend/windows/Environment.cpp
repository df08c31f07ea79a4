#include <cstdlib>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

// The C runtime keeps its own copy of the environment, which _putenv_s and the process start
// fill; getenv reads it.
const char* GetEnvironmentVariable(const char* name) { return std::getenv(name); }

}  // namespace xcad::backend
