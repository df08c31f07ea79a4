// Linux build of the status type: no system header defines it, so it is defined here, with the
// same 32-bit signed type and the same codes as on Windows.
#pragma once

#include <cstdint>

/// A 32-bit signed result code: 0 success, positive success with information, negative failure.
using HRESULT = std::int32_t;

/// Success.
inline constexpr HRESULT S_OK = 0;
/// Success with a negative answer, where an operation says so.
inline constexpr HRESULT S_FALSE = 1;
/// A failure that the library detects itself.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
/// A bad argument.
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
/// Memory could not be allocated.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
/// The object does not offer the requested interface.
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
/// A required pointer was null.
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
/// The operation is not implemented.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

/// True for a success status (zero or positive).
constexpr bool SUCCEEDED(HRESULT status) { return status >= 0; }
/// True for a failure status (negative).
constexpr bool FAILED(HRESULT status) { return status < 0; }
