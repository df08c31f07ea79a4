// The exception boundary of operations that answer a status.
//
// The library reports failures by status and never lets an exception reach its caller. Every
// operation whose work may throw (an allocation, a standard conversion, customer code) runs
// that work through one of these helpers instead of writing its own try/catch:
// - StatusBoundary: the operation answers a status;
// - UndoingBoundary: the same, and a failed operation takes back what it had done;
// - ValueBoundary: the operation answers a value, with a fallback for a failure;
// - ActionBoundary: the operation answers nothing (best-effort work that may be dropped).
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

/// As StatusBoundary, and runs `undo` whenever the status is a failure, returned by `body` or
/// made from an exception: what `body` changed before failing is taken back. `undo` must not
/// throw.
template <class Body, class Undo>
HRESULT UndoingBoundary(Body&& body, Undo&& undo, HRESULT on_error = E_FAIL) noexcept {
  const HRESULT status = StatusBoundary(std::forward<Body>(body), on_error);
  if (FAILED(status)) undo();
  return status;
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

/// Runs `body`, which answers nothing; true when it ran to its end, false when an exception
/// escaped it (its work is then left where the exception stopped it).
template <class Body>
bool ActionBoundary(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace xcad
