// The exception boundary of operations that answer a status.
//
// The library reports failures by status and never lets an exception reach its caller. Every
// operation whose work may throw (an allocation, a standard conversion, customer code) runs
// that work through one of these helpers instead of writing its own try/catch.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "VRNStatus.h"

namespace xcad {

/// Runs `body` and returns its status (S_OK for a body that returns nothing). An exception
/// escaping `body` becomes E_OUTOFMEMORY for a failed allocation and `on_error` for anything
/// else.
template <class Body>
HRESULT StatusBoundary(Body&& body, HRESULT on_error = E_FAIL) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return on_error;
  }
}

/// Runs `body` and returns its value, or `fallback` when an exception escapes it.
template <class T, class Body>
T ValueBoundary(T fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

}  // namespace xcad
