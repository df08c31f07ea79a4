// VRNPsiProviderConnectionServices: the one PLM provider that the session works with.
#pragma once

#include "VRNStatus.h"
#include "VRNString.h"
#include "XCADExport.h"

/// Chooses the session's provider among the connected ones.
class XCAD_EXPORT VRNPsiProviderConnectionServices {
 public:
  /// The session's provider: the only connected one; among several, "PLM1" when it is
  /// connected, else "TST" when it is. S_OK with `provider` set; E_FAIL when no provider is
  /// connected and E_INVALIDARG when several are and none is "PLM1" or "TST", `provider`
  /// untouched then.
  static HRESULT GetConnectedProvider(VRNString& provider);
};
