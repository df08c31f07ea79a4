// The host-specific services that each backend folder (platform/backend/<host>/) implements.
// Only plain C++ types cross this boundary, so that a backend may include its system headers
// without meeting the platform layer's own declarations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xcad::backend {

/// The value of an environment variable, or null when it is not defined.
const char* GetEnvironmentVariable(const char* name);

/// Sets (value non-null) or removes (value null) an environment variable of the process.
/// Returns false when the system refuses.
bool SetEnvironmentVariable(const char* name, const char* value);

/// `size` bytes (more than 0) of zero-filled memory taken straight from the system, not from the
/// heap, in whole pages; null when the system refuses. Given back by FreePages.
void* AllocatePages(std::size_t size);

/// Gives back memory that AllocatePages returned for `size` bytes (null is allowed).
void FreePages(void* pages, std::size_t size);

/// Tells the host that the `size` bytes at `data` are a large buffer about to be written front to
/// back: it may back them with large pages, so that writing them takes fewer page faults. Only a
/// hint: the memory and what it holds are unchanged, and small buffers are left as they are.
void AdviseLargeBuffer(void* data, std::size_t size);

}  // namespace xcad::backend
