// PLMIPSIUEIdentificationSet: user exit that decides which attributes identify an object.
#pragma once

#include "VRNBaseUnknown.h"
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
  /// The interface holds no data: construction, copy and assignment only handle the object
  /// base (a copy is a new object with its own reference count).
  PLMIPSIUEIdentificationSet();
  PLMIPSIUEIdentificationSet(const PLMIPSIUEIdentificationSet& other);
  PLMIPSIUEIdentificationSet(PLMIPSIUEIdentificationSet&& other);
  /// Virtual, as for every platform object.
  ~PLMIPSIUEIdentificationSet() override;
  PLMIPSIUEIdentificationSet& operator=(const PLMIPSIUEIdentificationSet& other);
  PLMIPSIUEIdentificationSet& operator=(PLMIPSIUEIdentificationSet&& other);

  /// The interface name, "PLMIPSIUEIdentificationSet".
  static const char* ClassName();
  /// The interface identifier, IID_PLMIPSIUEIdentificationSet.
  static const IID& ClassId();
  /// The interface's meta class, created on first use.
  static VRNMetaClass* MetaObject();

  /// Lists the declarations of the attributes that take part in identification.
  virtual HRESULT GetIdentificationAttributes(VRNListValPLMPSIAttrInfos& oInfos) = 0;
  /// From an object's valuations and the help parameters, gives the valuations that identify it.
  virtual HRESULT ComputeIdentificationSet(const VRNListValPLMPSIAttrValuation& iValuations,
                                           const VRNListValPLMPSIHelpParamValuation& iHelpParams,
                                           VRNListValPLMPSIAttrValuation& oIdentification) = 0;
};
