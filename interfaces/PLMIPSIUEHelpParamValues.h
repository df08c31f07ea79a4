// PLMIPSIUEHelpParamValues: user exit that declares the help parameters of its sibling exits.
#pragma once

#include "VRNBaseUnknown.h"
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
  /// The interface holds no data: construction, copy and assignment only handle the object
  /// base (a copy is a new object with its own reference count).
  PLMIPSIUEHelpParamValues();
  PLMIPSIUEHelpParamValues(const PLMIPSIUEHelpParamValues& other);
  PLMIPSIUEHelpParamValues(PLMIPSIUEHelpParamValues&& other);
  /// Virtual, as for every platform object.
  ~PLMIPSIUEHelpParamValues() override;
  PLMIPSIUEHelpParamValues& operator=(const PLMIPSIUEHelpParamValues& other);
  PLMIPSIUEHelpParamValues& operator=(PLMIPSIUEHelpParamValues&& other);

  /// The interface name, "PLMIPSIUEHelpParamValues".
  static const char* ClassName();
  /// The interface identifier, IID_PLMIPSIUEHelpParamValues.
  static const IID& ClassId();
  /// The interface's meta class, created on first use.
  static VRNMetaClass* MetaObject();

  /// Appends to `oInfos` the declarations of the user exit's help parameters.
  virtual HRESULT GetListOfHelpParamInfos(VRNListValPLMPSIHelpParamInfos& oInfos) = 0;
};
