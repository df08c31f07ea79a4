// PLMIPSIUEIdentificationSet: user exit that decides which attributes identify an object.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNListValPLMPSIAttrInfos;
class VRNListValPLMPSIAttrValuation;
class VRNListValPLMPSIHelpParamValuation;

/// Identifier of PLMIPSIUEIdentificationSet: {CCFD1574-FF75-4A28-8941-657937C517E5}.
extern XCAD_EXPORT const IID IID_PLMIPSIUEIdentificationSet;

/// User exit that decides which attributes identify an object. Implemented by customer code.
class XCAD_EXPORT PLMIPSIUEIdentificationSet : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(PLMIPSIUEIdentificationSet);

  /// Lists the declarations of the attributes that take part in identification.
  virtual HRESULT GetIdentificationAttributes(VRNListValPLMPSIAttrInfos& oInfos) = 0;
  /// From an object's valuations and the help parameters, gives the valuations that identify it.
  virtual HRESULT ComputeIdentificationSet(const VRNListValPLMPSIAttrValuation& iValuations,
                                           const VRNListValPLMPSIHelpParamValuation& iHelpParams,
                                           VRNListValPLMPSIAttrValuation& oIdentification) = 0;
};
