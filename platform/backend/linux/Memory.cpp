// Memory straight from the kernel: anonymous private mappings, populated at once (the callers
// fill their buffers right away: one call maps every page instead of a fault per page); and
// large buffers on transparent huge pages where the system allows them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

void AdviseLargeBuffer(void* data, std::size_t size) {
  // Only buffers that the C library maps on their own, which go back to the system whole when
  // they are freed (it maps every block above 32 MiB so): the heap it reuses keeps small pages.
  constexpr std::size_t kMappedAlone = std::size_t{32} << 20;
  if (data == nullptr || size <= kMappedAlone) return;
  const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // madvise takes whole pages: the pages inside the buffer.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
  // A refusal (huge pages off, an old kernel) leaves the buffer as it was.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace xcad::backend
