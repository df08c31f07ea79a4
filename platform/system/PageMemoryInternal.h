// Buffers taken straight from the system instead of the heap, for the large temporaries of a
// read (a decoded payload, a scratch buffer): given back whole when freed, they neither split
// nor consolidate the heap's big free chunks, and leave nothing behind in it. Small ones come
// from the heap, where they cost less than mapping pages would.
#pragma once

#include <cstddef>

namespace xcad::system {

/// A zero-filled buffer of system pages (of the heap below kHeapBelow bytes), owned (move-only);
/// empty until Allocate succeeds.
class PageBuffer {
 public:
  /// Buffers smaller than this come from the heap.
  static constexpr std::size_t kHeapBelow = std::size_t{1} << 20;

  PageBuffer() = default;
  ~PageBuffer() { Release(); }
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  /// Replaces the buffer by one of `size` zero bytes (a size of 0 is taken as 1); false, the
  /// buffer left empty, when the system refuses.
  bool Allocate(std::size_t size);
  /// Gives the pages back; the buffer is empty again.
  void Release();

  unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace xcad::system
