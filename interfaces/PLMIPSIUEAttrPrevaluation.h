// PLMIPSIUEAttrPrevaluation: user exit that proposes attribute values for new objects.
#pragma once

#include "VRNBaseUnknown.h"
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
  /// The interface holds no data: construction, copy and assignment only handle the object
  /// base (a copy is a new object with its own reference count).
  PLMIPSIUEAttrPrevaluation();
  PLMIPSIUEAttrPrevaluation(const PLMIPSIUEAttrPrevaluation& other);
  PLMIPSIUEAttrPrevaluation(PLMIPSIUEAttrPrevaluation&& other);
  /// Virtual, as for every platform object.
  ~PLMIPSIUEAttrPrevaluation() override;
  PLMIPSIUEAttrPrevaluation& operator=(const PLMIPSIUEAttrPrevaluation& other);
  PLMIPSIUEAttrPrevaluation& operator=(PLMIPSIUEAttrPrevaluation&& other);

  /// The interface name, "PLMIPSIUEAttrPrevaluation".
  static const char* ClassName();
  /// The interface identifier, IID_PLMIPSIUEAttrPrevaluation.
  static const IID& ClassId();
  /// The interface's meta class, created on first use.
  static VRNMetaClass* MetaObject();

  /// Fills in proposed values, one valuation list per object, using the help parameters given.
  virtual HRESULT PrevaluateAttributes(const VRNListValPLMPSIHelpParamValuation& iHelpParams,
                                       VRNListValVRNListValPLMPSIAttrValuation& ioValuations) = 0;
};
