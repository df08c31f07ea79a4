// PLMIPSIUEHelpParamValues: user exit that declares the help parameters of its sibling exits.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNListValPLMPSIHelpParamInfos;

/// Identifier of PLMIPSIUEHelpParamValues: {E99DBE04-BFDF-44BB-8DAE-3F223D823658}.
extern XCAD_EXPORT const IID IID_PLMIPSIUEHelpParamValues;

/// User exit that declares the help parameters its sibling exits read. Implemented by customer
/// code; the session helpers ask it for its declarations to read and store the parameters' values.
class XCAD_EXPORT PLMIPSIUEHelpParamValues : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(PLMIPSIUEHelpParamValues);

  /// Appends to `oInfos` the declarations of the user exit's help parameters.
  virtual HRESULT GetListOfHelpParamInfos(VRNListValPLMPSIHelpParamInfos& oInfos) = 0;
};
