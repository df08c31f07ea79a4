/*
 * Guards the backend's environment lookup against a null name.
 */
#include "VRNGetEnv.h"

#include "PlatformBackendInternal.h"

const char* VRNGetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  return xcad::backend::GetEnvironmentVariable(name);
}
