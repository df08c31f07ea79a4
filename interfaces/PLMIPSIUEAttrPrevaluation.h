// PLMIPSIUEAttrPrevaluation: user exit that proposes attribute values for new objects.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNListValPLMPSIHelpParamValuation;
class VRNListValVRNListValPLMPSIAttrValuation;

/// Identifier of PLMIPSIUEAttrPrevaluation: {BA294632-5031-46AB-A454-FB402431436A}.
extern XCAD_EXPORT const IID IID_PLMIPSIUEAttrPrevaluation;

/// User exit that proposes attribute values for new objects before the user edits them. Implemented
/// by customer code.
class XCAD_EXPORT PLMIPSIUEAttrPrevaluation : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(PLMIPSIUEAttrPrevaluation);

  /// Fills in proposed values, one valuation list per object, using the help parameters given.
  virtual HRESULT PrevaluateAttributes(const VRNListValPLMPSIHelpParamValuation& iHelpParams,
                                       VRNListValVRNListValPLMPSIAttrValuation& ioValuations) = 0;
};
