// The host-specific services that each backend folder (platform/backend/<host>/) implements.
// Only plain C++ types cross this boundary, so that a backend may include its system headers
// without meeting the platform layer's own declarations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xcad::backend {

/// The value of an environment variable, or null when it is not defined.
const char* GetEnvironmentVariable(const char* name);

}  // namespace xcad::backend
