#include "VRNPsiProviderConnectionServices.h"

#include "StatusBoundaryInternal.h"
#include "VRNAdpConnectionServices.h"
#include "VRNListVal.h"

namespace {

// The providers preferred, in this order, when several are connected.
constexpr const char* kPreferredProviders[] = {"PLM1", "TST"};

}  // namespace

HRESULT VRNPsiProviderConnectionServices::GetConnectedProvider(VRNString& provider) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    VRNListValVRNString providers;
    // The list tells all: a failed query leaves it empty, which is "no provider".
    VRNAdpConnectionServices::GetConnectedProviders(providers);
    if (providers.Size() == 1) {
      provider = providers[1];
      return S_OK;
    }
    if (providers.Size() == 0) return E_FAIL;
    for (const char* preferred : kPreferredProviders) {
      for (int i = 1; i <= providers.Size(); ++i) {
        if (providers[i] == preferred) {
          provider = VRNString(preferred);
          return S_OK;
        }
      }
    }
    return E_INVALIDARG;
  });
}
