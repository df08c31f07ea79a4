// session_helpers: the session road. Declares the connected PLM provider and its environments
// (what the host platform does when it connects), then asks the session helpers for the current
// environment, changes it, and asks for a user-exit manager that no customer code provides.
//
// The current environment is remembered in the user's setting and preference repositories, in
// the folder that XCAD_SETTINGS_DIR names (else the user's configuration folder). Exit status 0
// when every step gave what it should.
#include <cstdio>

#include "PLMIPSIUserExitManager.h"
#include "PLMPSISessionHelpers.h"
#include "VRNAdpSessionRegistry.h"
#include "VRNIAdpEnvironment.h"
#include "VRNString.h"
#include "VRNUnicodeString.h"

int main() {
  //! [connect]
  // The host declares the provider it connected and the environments that provider offers.
  VRNAdpSessionRegistry::ConnectProvider("PLM1");
  VRNAdpSessionRegistry::AddEnvironment("PLM1", "KDR", "Kernel data");
  VRNAdpSessionRegistry::AddEnvironment("PLM1", "DESIGN", "Design office");
  //! [connect]

  //! [environment]
  // The session helpers are one process-wide object; never delete it.
  PLMPSISessionHelpers* helpers = nullptr;
  if (PLMPSISessionHelpers::GetSessionHelpers(helpers) != S_OK) return 1;

  // Make DESIGN the current environment: stored and saved in both repositories.
  if (helpers->SetCurrentEnvironment("DESIGN") != S_OK) return 2;
  // An environment that no connected provider offers is refused; the current one stays.
  if (SUCCEEDED(helpers->SetCurrentEnvironment("NOWHERE"))) return 2;

  VRNString identifier;
  VRNUnicodeString display_name;
  if (helpers->GetCurrentEnvironment(identifier, display_name) != S_OK) return 3;
  std::printf("current environment: %s (%s)\n", identifier.ConvertToChar(),
              display_name.ConvertToChar());

  // The object form hands out one reference, which the caller releases.
  VRNIAdpEnvironment* environment = nullptr;
  if (helpers->GetCurrentEnvironment(environment) != S_OK) return 3;
  std::printf("offered by provider %s\n", environment->GetProvider().ConvertToChar());
  const bool same = environment->GetIdentifier() == identifier;
  environment->Release();
  if (!same) return 3;
  //! [environment]

  //! [user-exit]
  // The reference exit manager exists only when customer code registered its late type
  // ("Reference_ExitManager"); here none did, so the call fails and leaves the pointer null.
  PLMIPSIUserExitManager* manager = nullptr;
  const HRESULT status =
      PLMPSISessionHelpers::GetPLMUEManager(PLMPSISessionHelpers::VRNPLMUEReference, manager);
  if (SUCCEEDED(status)) {
    manager->Release();
  } else {
    std::printf("no reference user exits (status 0x%08X)\n", static_cast<unsigned>(status));
  }
  if (FAILED(status) && manager != nullptr) return 4;
  //! [user-exit]
  return 0;
}
