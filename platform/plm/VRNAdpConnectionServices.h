// VRNAdpConnectionServices: the PLM providers that the session is connected to.
#pragma once

#include "VRNListVal.h"
#include "VRNStatus.h"
#include "VRNString.h"
#include "XCADExport.h"

/// Static services of the PLM connection.
class XCAD_EXPORT VRNAdpConnectionServices {
 public:
  /// Replaces the content of `providers` by the names of the connected providers, in the order
  /// in which they were connected: S_OK (the list is empty when none is connected).
  static HRESULT GetConnectedProviders(VRNListValVRNString& providers);
};
