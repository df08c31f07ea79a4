/*
 * Resolves the connected provider first, then asks the dictionary for that provider's environment.
 */
#include "PLMPSIAdditionalSessionHelpers.h"

#include "StatusBoundaryInternal.h"
#include "VRNAdpDictionaryServices.h"
#include "VRNPsiProviderConnectionServices.h"

HRESULT PLMPSIAdditionalSessionHelpers::GetEnvironment(const VRNString& identifier,
                                                       VRNIAdpEnvironment*& environment) {
  // Cleared before any step can fail, so a failed provider choice leaves null, not the caller's
  // old pointer, which is not released here.
  environment = nullptr;
  return xcad::StatusBoundary([&]() -> HRESULT {
    VRNString provider;
    const HRESULT chosen = VRNPsiProviderConnectionServices::GetConnectedProvider(provider);
    if (FAILED(chosen)) return chosen;
    return VRNAdpDictionaryServices::GetEnvironment(provider, identifier, environment);
  });
}
