// Status codes of the platform and the library: 32-bit signed, HRESULT-like. Success is zero or
// positive, failure negative. The type is 32 bits wide on every host (a `long` is 64 bits on
// Linux x64), so that codes such as E_FAIL compare negative everywhere.
#pragma once

#include <cstdint>

/// A 32-bit signed result code: 0 success, positive success with information, negative failure.
using HRESULT = std::int32_t;

/// Builds a status constant from its unsigned hexadecimal spelling.
constexpr HRESULT VRNMakeStatus(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

/// Success.
inline constexpr HRESULT S_OK = 0;
/// Success with a negative answer, where an operation says so.
inline constexpr HRESULT S_FALSE = 1;
/// A failure that the library detects itself.
inline constexpr HRESULT E_FAIL = VRNMakeStatus(0x80004005u);
/// A bad argument.
inline constexpr HRESULT E_INVALIDARG = VRNMakeStatus(0x80070057u);
/// Memory could not be allocated.
inline constexpr HRESULT E_OUTOFMEMORY = VRNMakeStatus(0x8007000Eu);
/// The object does not offer the requested interface.
inline constexpr HRESULT E_NOINTERFACE = VRNMakeStatus(0x80004002u);
/// A required pointer was null.
inline constexpr HRESULT E_POINTER = VRNMakeStatus(0x80004003u);
/// The operation is not implemented.
inline constexpr HRESULT E_NOTIMPL = VRNMakeStatus(0x80004001u);

/// Byte compressor: memory for the operation could not be allocated.
inline constexpr HRESULT VRNZ_E_OUTOFMEMORY = VRNMakeStatus(0x8FFE0008u);
/// Byte compressor: the destination buffer is too small.
inline constexpr HRESULT VRNZ_E_INSUFFICIENTBUFFER = VRNMakeStatus(0x8FFE007Au);
/// Byte compressor: the compressed data is damaged.
inline constexpr HRESULT VRNZ_E_BADDATA = VRNMakeStatus(0x8FFE000Du);

/// True for a success status (zero or positive).
constexpr bool SUCCEEDED(HRESULT status) { return status >= 0; }
/// True for a failure status (negative).
constexpr bool FAILED(HRESULT status) { return status < 0; }
