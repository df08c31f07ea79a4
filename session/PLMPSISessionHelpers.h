// PLMPSISessionHelpers: the process-wide helper through which session code finds out which PLM
// environment is current, gets its environment object and changes it, reaches the user-exit
// managers and keeps the help parameters of the user exits.
#pragma once

#include <cstdint>

#include "VRNStatus.h"
#include "VRNString.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class PLMIPSIUserExitManager;
class VRNIAdpEnvironment;
class VRNListValPLMPSIHelpParamValuation;

/// The session helper; one instance, created when the library is loaded, reached through
/// GetSessionHelpers. The current environment is remembered per user under the key
/// "CurrentEnvironment" of the setting repository "PLMSessionEnvironmentHelpers" and of the
/// preference repository "PLMSessionHelpers"; a context imposed on the session overrides it.
class XCAD_EXPORT PLMPSISessionHelpers {
 public:
  /// The user-exit manager to reach: 0 for references, 1 for representations.
  enum VRNPLMUEType : std::int32_t {
    VRNPLMUEReference = 0,
    VRNPLMUERepresentation = 1,
  };

  /// Sets `helpers` to the process-wide instance; S_OK.
  static HRESULT GetSessionHelpers(PLMPSISessionHelpers*& helpers);

  /// The current environment's object into `environment`, with one reference for the caller
  /// (an object the pointer held on entry is released first). The environment is the one
  /// stored in the settings (else in the preferences, which is then copied into the settings),
  /// else a fallback among the provider's environments, replaced by the imposed context's when
  /// one is imposed. S_OK, or E_FAIL with `environment` null (see the failure cases in the
  /// implementation).
  HRESULT GetCurrentEnvironment(VRNIAdpEnvironment*& environment);
  /// The current environment's identifier and display name, resolved as above but verified
  /// against the provider's list of environments. Both outputs are emptied first. S_OK or
  /// E_FAIL.
  HRESULT GetCurrentEnvironment(VRNString& identifier, VRNUnicodeString& display_name);
  /// Makes `identifier` the current environment, in both repositories, saved: S_OK;
  /// E_INVALIDARG for an empty identifier; E_FAIL when another context is imposed, no
  /// connected provider offers the environment, or the repositories cannot be written.
  HRESULT SetCurrentEnvironment(const VRNString& identifier);

  /// The user-exit manager of `type` into `manager` (null first): S_OK, or E_FAIL for a type
  /// other than 0 and 1 or when the manager cannot be created.
  static HRESULT GetPLMUEManager(VRNPLMUEType type, PLMIPSIUserExitManager*& manager);
  /// The help parameters declared by the user exit of `type`, with their values stored for
  /// `environment` (the current one when empty), into `valuations`.
  HRESULT GetListParamValue(VRNPLMUEType type, VRNListValPLMPSIHelpParamValuation& valuations,
                            const VRNString& environment);
  /// Stores the values of `valuations` for `environment` (the current one when empty); all or
  /// nothing.
  HRESULT SetParamValue(VRNPLMUEType type, VRNListValPLMPSIHelpParamValuation& valuations,
                        const VRNString& environment);

  PLMPSISessionHelpers(const PLMPSISessionHelpers&) = delete;
  PLMPSISessionHelpers& operator=(const PLMPSISessionHelpers&) = delete;

 private:
  PLMPSISessionHelpers();
  ~PLMPSISessionHelpers();

  static PLMPSISessionHelpers _PLMPSISessionHelpers;
};
