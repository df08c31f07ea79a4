// VRNIInstance: the knowledge instance of a PLM object, which gives the object's type.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "VRNIType.h"
#include "XCADExport.h"

class VRNIInstance;

/// Handle on a knowledge instance.
using VRNIInstance_var = VRNInterface_var<VRNIInstance>;

/// Identifier of the VRNIInstance interface.
extern XCAD_EXPORT const IID IID_VRNIInstance;

/// The knowledge instance of an object: what the knowledge layer knows of the object's type.
class XCAD_EXPORT VRNIInstance : public VRNBaseUnknown {
 public:
  /// The object's type; null when the object has none.
  virtual VRNIType_var GetType() const = 0;

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNIInstance"; }
  static const IID& ClassId() { return IID_VRNIInstance; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
