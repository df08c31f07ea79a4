// PLMPSIAdditionalSessionHelpers: the environment object of a named environment of the
// session's provider.
#pragma once

#include "VRNStatus.h"
#include "VRNString.h"
#include "XCADExport.h"

class VRNIAdpEnvironment;

/// Static session services besides PLMPSISessionHelpers.
class XCAD_EXPORT PLMPSIAdditionalSessionHelpers {
 public:
  /// Sets `environment` to null, then gives the session provider's environment `identifier`
  /// into it with one reference for the caller: S_OK, the provider choice's failure, or the
  /// dictionary's failure when the provider has no such environment.
  static HRESULT GetEnvironment(const VRNString& identifier, VRNIAdpEnvironment*& environment);
};
