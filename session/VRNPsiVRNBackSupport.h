// VRNPsiVRNBackSupport: the process-wide back-support switch. While it is on, the session
// factory refuses to create objects.
#pragma once

#include <atomic>
#include <cstdint>

#include "VRNStatus.h"
#include "XCADExport.h"

/// Static services of the back-support switch (off when the library is loaded).
class XCAD_EXPORT VRNPsiVRNBackSupport {
 public:
  /// Turns back support on (non-zero `flag`) or off (0); the flag is kept as given. S_OK.
  static HRESULT EnableVRNBackSupport(std::uint8_t flag);
  /// The flag last given to EnableVRNBackSupport, 0 before any call.
  static std::uint8_t IsVRNBackSupportEnabled();

 private:
  // An atomic byte, so that switching it while other threads create objects is no data race: a
  // thread that reads it after the switch sees the new value (release/acquire). It gives no
  // ordering beyond that; a factory call already under way keeps the value it read.
  static std::atomic<std::uint8_t> _sbEnable;
};
