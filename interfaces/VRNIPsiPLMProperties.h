// VRNIPsiPLMProperties: the PLM properties of a product object.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNUnicodeString.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNListValPLMPSIAttrInfos;
class VRNListValPLMPSIAttrValuation;
class VRNIValue;

/// Identifier of VRNIPsiPLMProperties: {1E611516-7E6F-4196-9856-428692E8FFA9}.
extern XCAD_EXPORT const IID IID_VRNIPsiPLMProperties;

/// The PLM properties of a product object. Implemented by the product model components.
class XCAD_EXPORT VRNIPsiPLMProperties : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(VRNIPsiPLMProperties);

  /// Lists the declarations of the object's properties.
  virtual HRESULT GetPropertyInfos(VRNListValPLMPSIAttrInfos& oInfos) = 0;
  /// Lists the properties with their values.
  virtual HRESULT GetProperties(VRNListValPLMPSIAttrValuation& oValuations) = 0;
  /// Writes the values of the given properties.
  virtual HRESULT SetProperties(const VRNListValPLMPSIAttrValuation& iValuations) = 0;
  /// Gives the value of the property `iName` with one reference for the caller.
  virtual HRESULT GetPropertyValue(const VRNUnicodeString& iName, VRNIValue*& oValue) = 0;
};
