// PLMPSIConfigSessionHelpers: the process-wide helper through which configuration sessions
// would publish their status and current operation input. This library's helper is inert: it
// keeps its initial state and answers fixed results.
#pragma once

#include <cstdint>

#include "VRNGUID.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNBaseUnknown;

/// The configuration-session helper; one instance, created when the library is loaded.
class XCAD_EXPORT PLMPSIConfigSessionHelpers {
 public:
  /// Sets `helpers` to the process-wide instance; S_OK.
  static HRESULT GetConfigSessionHelpers(PLMPSIConfigSessionHelpers*& helpers);

  /// Keeps the status false, whatever `status` is; S_OK.
  HRESULT SetConfigStatus(std::uint8_t status);
  /// Sets `status` to false; S_OK.
  HRESULT GetConfigStatus(std::uint8_t& status);
  /// Stores nothing; S_OK.
  HRESULT SetCurrentConfigOperationInput(VRNBaseUnknown* input);
  /// Leaves `*out` untouched; S_FALSE (no input is ever published).
  HRESULT GetCurrentConfigOperationInput(const GUID& iid, void** out);

  /// Copies `other`'s status and input; this object takes its own reference on the new input
  /// before it releases the one it held (so assigning an object to itself is safe).
  PLMPSIConfigSessionHelpers& operator=(const PLMPSIConfigSessionHelpers& other);
  // A copy would share the input without a reference of its own.
  PLMPSIConfigSessionHelpers(const PLMPSIConfigSessionHelpers&) = delete;

 private:
  PLMPSIConfigSessionHelpers();
  // Releases the input when one is held.
  ~PLMPSIConfigSessionHelpers();

  static PLMPSIConfigSessionHelpers _PLMPSIConfigSessionHelpers;

  std::uint8_t status_ = 0;
  VRNBaseUnknown* input_ = nullptr;
};
