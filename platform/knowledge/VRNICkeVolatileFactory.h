// VRNICkeVolatileFactory: the factory of volatile knowledge parameters and objects, which live
// in memory only, for as long as a handle holds them.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "VRNCke.h"
#include "VRNICkeParm.h"
#include "VRNIType.h"
#include "VRNListValVRNICkeParm_var.h"
#include "VRNTime.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNICkeVolatileFactory;

/// Handle on the volatile factory.
using VRNICkeVolatileFactory_var = VRNInterface_var<VRNICkeVolatileFactory>;

/// Identifier of the VRNICkeVolatileFactory interface.
extern XCAD_EXPORT const IID IID_VRNICkeVolatileFactory;

/// Makes parameters of the parameter dictionary's types, set to a value, or unset parameters of
/// any type, and knowledge objects of a given type. Every operation gives a new object with one
/// reference held by the returned handle, or a null handle when memory runs out. Reached with
/// VRNCkeGlobalFunctions::GetVolatileFactory; safe from several threads.
class XCAD_EXPORT VRNICkeVolatileFactory : public VRNBaseUnknown {
 public:
  /// A "String" parameter set to `value`.
  virtual VRNICkeParm_var CreateString(const VRNUnicodeString& name, const VRNUnicodeString& value);
  /// An "Integer" parameter set to `value`.
  virtual VRNICkeParm_var CreateInteger(const VRNUnicodeString& name, int value);
  /// A "Real" parameter set to `value`.
  virtual VRNICkeParm_var CreateReal(const VRNUnicodeString& name, double value);
  /// A "Boolean" parameter set to `value`. Taken as bool, so that any non-zero integer or
  /// VRNCke::Boolean passed in is true (no narrowing to 16 bits on the way).
  virtual VRNICkeParm_var CreateBoolean(const VRNUnicodeString& name, bool value);
  /// A "Time" parameter set to `value`.
  virtual VRNICkeParm_var CreateTime(const VRNUnicodeString& name, const VRNTime& value);
  /// An "Enumeration" parameter set to the item code `code`.
  virtual VRNICkeParm_var CreateEnumeration(const VRNUnicodeString& name, int code);
  /// A "List" parameter set to a new list object holding `items` in order (null handles stay
  /// null items).
  virtual VRNICkeParm_var CreateList(const VRNUnicodeString& name,
                                     const VRNListValVRNICkeParm_var& items);
  /// An unset parameter of `type` (null for a parameter of no type). Its value's kind follows
  /// the type: the kind of the first of string, integer, real, boolean, time, enumeration
  /// (integer) and list that the type is of the kind of; an object value otherwise. A list
  /// parameter gets an empty list object, so that items can be appended before it is set.
  virtual VRNICkeParm_var CreateParm(const VRNUnicodeString& name, const VRNIType_var& type);
  /// A knowledge object of `type` with no attribute yet: it offers VRNIInstance (giving `type`)
  /// and VRNICkeObject (attributes added with SetAttribute).
  virtual VRNBaseUnknown_var CreateObject(const VRNIType_var& type);

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNICkeVolatileFactory"; }
  static const IID& ClassId() { return IID_VRNICkeVolatileFactory; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
