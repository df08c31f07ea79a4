// VRNIType: a knowledge type. Types have a name and at most one supertype; a type is "of the
// kind of" another type when it is that type or derives from it, directly or not.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNIType;

/// Handle on a knowledge type. Two handles are equal when they designate the same type.
using VRNIType_var = VRNInterface_var<VRNIType>;

/// Identifier of the VRNIType interface.
extern XCAD_EXPORT const IID IID_VRNIType;

/// A knowledge type. Types are made by the type dictionary (VRNITypeDictionary::DefineType) and
/// never change once made: their name and supertype are fixed, so kind tests need no lock.
class XCAD_EXPORT VRNIType : public VRNBaseUnknown {
 public:
  /// The type's name, unique within the type dictionary.
  virtual VRNUnicodeString Name() const = 0;
  /// The type this one derives from; null for a root type.
  virtual VRNIType_var Supertype() const = 0;

  /// True when this type is `other` or derives from it; false for a null `other`.
  bool IsKindOfType(const VRNIType_var& other) const;

  /// True when the type is of the kind of the parameter dictionary's string type.
  bool IsString() const;
  /// True when the type is of the kind of the parameter dictionary's integer type.
  bool IsInteger() const;
  /// True when the type is of the kind of the parameter dictionary's real type.
  bool IsReal() const;
  /// True when the type is of the kind of the parameter dictionary's boolean type.
  bool IsBoolean() const;

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNIType"; }
  static const IID& ClassId() { return IID_VRNIType; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
