// Status codes of the platform and the library: 32-bit signed, HRESULT-like. Success is zero or
// positive, failure negative. The type is 32 bits wide on every host (a `long` is 64 bits on
// Linux x64), so that codes such as E_FAIL compare negative everywhere. The host's header
// (XCADStatusConfig.h) supplies HRESULT, the standard statuses and SUCCEEDED/FAILED: on Windows
// the system's own, so that these headers and <windows.h> can be included in any order.
#pragma once

#include <cstdint>
#include <type_traits>

#include "XCADStatusConfig.h"

static_assert(sizeof(HRESULT) == 4 && std::is_signed_v<HRESULT>,
              "HRESULT is 32-bit signed on every host");

/// Builds a status constant from its unsigned hexadecimal spelling.
constexpr HRESULT VRNMakeStatus(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

/// Byte compressor: memory for the operation could not be allocated.
inline constexpr HRESULT VRNZ_E_OUTOFMEMORY = VRNMakeStatus(0x8FFE0008u);
/// Byte compressor: the destination buffer is too small.
inline constexpr HRESULT VRNZ_E_INSUFFICIENTBUFFER = VRNMakeStatus(0x8FFE007Au);
/// Byte compressor: the compressed data is damaged.
inline constexpr HRESULT VRNZ_E_BADDATA = VRNMakeStatus(0x8FFE000Du);
