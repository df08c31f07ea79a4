// VRNIPsiPLMPropertiesForApplication: the PLM properties of a product object, per application.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNListVal.h"
#include "VRNUnicodeString.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNListValPLMPSIAttrInfos;
class VRNListValPLMPSIAttrValuation;

/// Identifier of VRNIPsiPLMPropertiesForApplication: {CA78DA4B-890E-4BA8-B5AE-F319E22FD4B1}.
extern XCAD_EXPORT const IID IID_VRNIPsiPLMPropertiesForApplication;

/// The PLM properties of a product object as one application sees them. Implemented by the product
/// model components.
class XCAD_EXPORT VRNIPsiPLMPropertiesForApplication : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(VRNIPsiPLMPropertiesForApplication);

  /// Lists the applications that declare properties on the object.
  virtual HRESULT GetApplications(VRNListValVRNUnicodeString& oApplications) = 0;
  /// Lists the declarations of the properties of `iApplication`.
  virtual HRESULT GetPropertyInfos(const VRNUnicodeString& iApplication,
                                   VRNListValPLMPSIAttrInfos& oInfos) = 0;
  /// Lists the properties of `iApplication` with their values.
  virtual HRESULT GetProperties(const VRNUnicodeString& iApplication,
                                VRNListValPLMPSIAttrValuation& oValuations) = 0;
  /// Writes the values of properties of `iApplication`.
  virtual HRESULT SetProperties(const VRNUnicodeString& iApplication,
                                const VRNListValPLMPSIAttrValuation& iValuations) = 0;
};
