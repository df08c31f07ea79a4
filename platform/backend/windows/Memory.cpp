// Memory straight from the system: committed virtual memory of the process. Large pages need a
// privilege that processes do not hold by default, so large buffers are left as the heap gives
// them.
#include <windows.h>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

void* AllocatePages(std::size_t size) {
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* pages, std::size_t /*size*/) {
  if (pages != nullptr) VirtualFree(pages, 0, MEM_RELEASE);
}

void AdviseLargeBuffer(void* /*data*/, std::size_t /*size*/) {}

}  // namespace xcad::backend
