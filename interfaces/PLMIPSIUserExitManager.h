// PLMIPSIUserExitManager: the exit manager that hands out the customer's user exits.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNString.h"
#include "VRNStatus.h"
#include "XCADExport.h"

/// Identifier of PLMIPSIUserExitManager: {B22CED78-4397-4B54-B89F-FD251D501163}.
extern XCAD_EXPORT const IID IID_PLMIPSIUserExitManager;

/// The exit manager of references or of representations: hands out the customer's user exits per
/// environment. The platform creates it by late type ("Reference_ExitManager",
/// "Representation_ExitManager").
class XCAD_EXPORT PLMIPSIUserExitManager : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(PLMIPSIUserExitManager);

  /// S_OK when the manager has a user exit of interface `iIID` for `iEnvironment`, S_FALSE when it
  /// has none.
  virtual HRESULT HasUserExit(const IID& iIID, const VRNString& iEnvironment) = 0;
  /// Gives into `*oUserExit` the user exit of interface `iIID` for the environment `iEnvironment`,
  /// with one reference for the caller. Negative on failure.
  virtual HRESULT GetUserExit(const IID& iIID, void** oUserExit, const VRNString& iEnvironment) = 0;
};
