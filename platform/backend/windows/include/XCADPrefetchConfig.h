// A hint to the processor that memory is about to be read, for lookups whose address is known
// well before their data is needed. The compilers of this host (GCC and Clang) give it as a
// built-in; it never faults, whatever the address.
#pragma once

namespace xcad::system {

inline void PrefetchForRead(const void* address) { __builtin_prefetch(address, 0, 3); }

}  // namespace xcad::system
