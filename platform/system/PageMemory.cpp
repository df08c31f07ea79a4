/*
 * Owns one zeroed block, from the heap or from system pages depending on its size, and hands it
 * over on a move.
 */
#include "PageMemoryInternal.h"

#include <cstdlib>
#include <utility>

#include "PlatformBackendInternal.h"

namespace xcad::system {

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool PageBuffer::Allocate(std::size_t size) {
  Release();
  if (size == 0) size = 1;
  data_ = static_cast<unsigned char*>(size < kHeapBelow ? std::calloc(size, 1)
                                                        : backend::AllocatePages(size));
  if (data_ == nullptr) return false;
  size_ = size;
  return true;
}

void PageBuffer::Release() {
  // The size alone tells which allocator the block came from, so `size_` must stay the size
  // allocated. An empty buffer has size 0 and frees null, which does nothing.
  if (size_ < kHeapBelow) {
    std::free(data_);
  } else {
    backend::FreePages(data_, size_);
  }
  data_ = nullptr;
  size_ = 0;
}

}  // namespace xcad::system
