// A hint to the processor that memory is about to be read, for lookups whose address is known
// well before their data is needed; it never faults, whatever the address. It is an x86-64
// instruction in an asm statement rather than GCC's built-in: GCC takes a function whose only
// effect is the built-in for one without effects, and removes the calls to it that it does not
// inline (such as an index's announce of an identifier, once the hash is inline).
#pragma once

namespace xcad::system {

inline void PrefetchForRead(const void* address) {
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
}

}  // namespace xcad::system
