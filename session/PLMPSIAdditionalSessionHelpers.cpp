#include "PLMPSIAdditionalSessionHelpers.h"

#include <new>

#include "VRNAdpDictionaryServices.h"
#include "VRNPsiProviderConnectionServices.h"

HRESULT PLMPSIAdditionalSessionHelpers::GetEnvironment(const VRNString& identifier,
                                                       VRNIAdpEnvironment*& environment) {
  environment = nullptr;
  try {
    VRNString provider;
    const HRESULT chosen = VRNPsiProviderConnectionServices::GetConnectedProvider(provider);
    if (FAILED(chosen)) return chosen;
    return VRNAdpDictionaryServices::GetEnvironment(provider, identifier, environment);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}
