// Memory hints on Linux: large buffers on transparent huge pages where the system allows them.
#include <sys/mman.h>

#include <cstdint>

#include "PlatformBackendInternal.h"

namespace xcad::backend {

void AdviseLargeBuffer(void* data, std::size_t size) {
  // Below a few huge pages the hint gains nothing.
  constexpr std::size_t kLargest = std::size_t{1} << 21;
  constexpr std::uintptr_t kPage = 4096;
  if (data == nullptr || size < 4 * kLargest) return;
  // madvise takes whole pages: the pages inside the buffer.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
  // A refusal (huge pages off, an old kernel) leaves the buffer as it was.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace xcad::backend
