// Memory straight from the kernel: anonymous private mappings, populated at once (the callers
// fill their buffers right away: one call maps every page instead of a fault per page).
#include <sys/mman.h>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

void* AllocatePages(std::size_t size) {
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void FreePages(void* pages, std::size_t size) {
  if (pages != nullptr) munmap(pages, size);
}

}  // namespace xcad::backend
