// VRNIPsiModelAttributes: the attributes of a product model object, by declaration and by value.
#pragma once

#include "SessKitInterface.h"
#include "VRNGUID.h"
#include "VRNListVal.h"
#include "VRNUnicodeString.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNListValPLMPSIAttrInfos;
class VRNListValPLMPSIAttrValuation;
class VRNIValue;

/// Identifier of VRNIPsiModelAttributes: {95869612-CB49-4E9D-884A-10A5BB0B3B2A}.
extern XCAD_EXPORT const IID IID_VRNIPsiModelAttributes;

/// The attributes of a product model object: their declarations, their values by name and type, and
/// the checks made before a modification is committed. Implemented by the product model components.
class XCAD_EXPORT VRNIPsiModelAttributes : public VRNBaseUnknown {
 public:
  SESSKIT_DECLARE_INTERFACE(VRNIPsiModelAttributes);

  /// Lists the declarations of every attribute of the object.
  virtual HRESULT GetAttributeInfos(VRNListValPLMPSIAttrInfos& oInfos) = 0;
  /// Gives the declaration of the attribute named `iName` (one element).
  virtual HRESULT GetAttributeInfo(const VRNUnicodeString& iName,
                                   VRNListValPLMPSIAttrInfos& oInfos) = 0;
  /// Lists every attribute of the object with its value.
  virtual HRESULT GetAttributeValuations(VRNListValPLMPSIAttrValuation& oValuations) = 0;
  /// Gives the attribute named `iName` with its value (one element).
  virtual HRESULT GetAttributeValuation(const VRNUnicodeString& iName,
                                        VRNListValPLMPSIAttrValuation& oValuations) = 0;
  /// Writes the values of the given attributes.
  virtual HRESULT SetAttributeValuations(const VRNListValPLMPSIAttrValuation& iValuations) = 0;
  /// Gives the value of `iName` with one reference for the caller.
  virtual HRESULT GetValue(const VRNUnicodeString& iName, VRNIValue*& oValue) = 0;
  /// Writes the value of `iName`.
  virtual HRESULT SetValue(const VRNUnicodeString& iName, VRNIValue* iValue) = 0;
  /// Reads a text attribute.
  virtual HRESULT GetStringValue(const VRNUnicodeString& iName, VRNUnicodeString& oValue) = 0;
  /// Writes a text attribute.
  virtual HRESULT SetStringValue(const VRNUnicodeString& iName, const VRNUnicodeString& iValue) = 0;
  /// Reads an integer attribute.
  virtual HRESULT GetIntegerValue(const VRNUnicodeString& iName, int& oValue) = 0;
  /// Writes an integer attribute.
  virtual HRESULT SetIntegerValue(const VRNUnicodeString& iName, int iValue) = 0;
  /// Reads a real attribute.
  virtual HRESULT GetRealValue(const VRNUnicodeString& iName, double& oValue) = 0;
  /// Writes a real attribute.
  virtual HRESULT SetRealValue(const VRNUnicodeString& iName, double iValue) = 0;
  /// Reads a boolean attribute.
  virtual HRESULT GetBooleanValue(const VRNUnicodeString& iName, unsigned char& oValue) = 0;
  /// Writes a boolean attribute.
  virtual HRESULT SetBooleanValue(const VRNUnicodeString& iName, unsigned char iValue) = 0;
  /// Reads a multivaluated text attribute.
  virtual HRESULT GetListValue(const VRNUnicodeString& iName,
                               VRNListValVRNUnicodeString& oValues) = 0;
  /// Writes a multivaluated text attribute.
  virtual HRESULT SetListValue(const VRNUnicodeString& iName,
                               const VRNListValVRNUnicodeString& iValues) = 0;
  /// S_OK when `iName` holds a value.
  virtual HRESULT IsAttributeSet(const VRNUnicodeString& iName) = 0;
  /// Removes the value of `iName`.
  virtual HRESULT UnsetAttribute(const VRNUnicodeString& iName) = 0;
  /// S_OK when `iName` may be written.
  virtual HRESULT IsAttributeWritable(const VRNUnicodeString& iName) = 0;
  /// S_OK when `iName` requires a value.
  virtual HRESULT IsAttributeMandatory(const VRNUnicodeString& iName) = 0;
  /// S_OK when `iName` is part of the object's identifier.
  virtual HRESULT IsAttributeOfIdentifier(const VRNUnicodeString& iName) = 0;
  /// Gives the name of the knowledge type of `iName`.
  virtual HRESULT GetAttributeTypeName(const VRNUnicodeString& iName,
                                       VRNUnicodeString& oTypeName) = 0;
  /// Gives the display name of `iName`.
  virtual HRESULT GetAliasName(const VRNUnicodeString& iName, VRNUnicodeString& oAliasName) = 0;
  /// Lists the names of every attribute.
  virtual HRESULT GetAttributeNames(VRNListValVRNUnicodeString& oNames) = 0;
  /// Lists the attributes changed since the last reset.
  virtual HRESULT GetModifiedAttributes(VRNListValVRNUnicodeString& oNames) = 0;
  /// Forgets which attributes were changed.
  virtual HRESULT ResetModifiedAttributes() = 0;
  /// Lists the mandatory attributes that hold no value.
  virtual HRESULT CheckMandatoryAttributes(VRNListValVRNUnicodeString& oMissing) = 0;
  /// S_OK when `iValue` is acceptable for `iName`.
  virtual HRESULT CheckAttributeValue(const VRNUnicodeString& iName, VRNIValue* iValue) = 0;
  /// Gives the default value of `iName` with one reference for the caller.
  virtual HRESULT GetDefaultValue(const VRNUnicodeString& iName, VRNIValue*& oValue) = 0;
  /// Lists the values authorized for `iName`, when it has a closed list of them.
  virtual HRESULT GetAuthorizedValues(const VRNUnicodeString& iName,
                                      VRNListValVRNUnicodeString& oValues) = 0;
  /// Gives the modeler type of the object.
  virtual HRESULT GetModelerType(VRNUnicodeString& oType) = 0;
  /// Gives the text form of the object's identifier.
  virtual HRESULT GetObjectIdentifier(VRNUnicodeString& oIdentifier) = 0;
  /// Starts a modification of several attributes.
  virtual HRESULT BeginModification() = 0;
  /// Ends a modification: commits it when `iCommit` is non-zero, else drops it.
  virtual HRESULT EndModification(unsigned char iCommit) = 0;
};
