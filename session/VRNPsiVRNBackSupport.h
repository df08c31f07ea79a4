// VRNPsiVRNBackSupport: the process-wide back-support switch. While it is on, the session
// factory refuses to create objects.
#pragma once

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
  // A plain byte: callers that switch it while other threads create objects get no ordering.
  static std::uint8_t _sbEnable;
};
