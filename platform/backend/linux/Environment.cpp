#include <cstdlib>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

const char* GetEnvironmentVariable(const char* name) { return std::getenv(name); }

}  // namespace xcad::backend
