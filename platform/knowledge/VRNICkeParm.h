// VRNICkeParm: a knowledge parameter: a named, typed value.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "VRNCke.h"
#include "VRNIType.h"
#include "VRNIValue.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNICkeParm;

/// Handle on a knowledge parameter.
using VRNICkeParm_var = VRNInterface_var<VRNICkeParm>;

/// Identifier of the VRNICkeParm interface.
extern XCAD_EXPORT const IID IID_VRNICkeParm;

/// A knowledge parameter: a name, a type (possibly none) and a value object whose kind follows
/// the type. Whether the parameter is set is its value's answer.
///
/// Asked for IID_VRNIValue (QueryInterface), a parameter gives its value object, with one
/// reference for the caller: the value outlives the parameter when the caller keeps it, and
/// changes made through either are seen by both.
class XCAD_EXPORT VRNICkeParm : public VRNBaseUnknown {
 public:
  /// The parameter's name.
  virtual VRNUnicodeString Name() const = 0;
  /// The parameter's type; null for a parameter of no type.
  virtual VRNIType_var Type() const = 0;
  /// The parameter's value object. The platform's parameters always have one.
  virtual VRNIValue_var Value() const = 0;
  /// Non-zero when the parameter holds a value (the value's IsSet).
  virtual VRNCke::Boolean IsSet() const = 0;
  /// Marks the parameter, and so its value, not set.
  virtual void SetUnset() = 0;

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNICkeParm"; }
  static const IID& ClassId() { return IID_VRNICkeParm; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
