// VRNICkeObject: the knowledge object of a PLM object: its attributes, as named parameters.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "VRNICkeParm.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNICkeObject;

/// Handle on a knowledge object.
using VRNICkeObject_var = VRNInterface_var<VRNICkeObject>;

/// Identifier of the VRNICkeObject interface.
extern XCAD_EXPORT const IID IID_VRNICkeObject;

/// An object that exposes named attributes, each a knowledge parameter. Attributes are read by
/// name, usually through VRNCkeObjectAttrReadServices::GetListOfAttributes. Objects are not
/// locked: callers serialize changes of the attributes with their reading.
class XCAD_EXPORT VRNICkeObject : public VRNBaseUnknown {
 public:
  /// The attribute named `name` (exact, case-sensitive match); a null handle when the object
  /// has no such attribute.
  virtual VRNICkeParm_var GetAttribute(const VRNUnicodeString& name) const = 0;
  /// Adds `parameter` as the attribute of its name, replacing an attribute of the same name:
  /// S_OK, or E_INVALIDARG for a null parameter. The object shares the parameter: later
  /// changes of its value are seen through the object.
  virtual HRESULT SetAttribute(const VRNICkeParm_var& parameter) = 0;

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNICkeObject"; }
  static const IID& ClassId() { return IID_VRNICkeObject; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
