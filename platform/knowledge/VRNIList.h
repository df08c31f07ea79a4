// VRNIList: the object behind a list value: an ordered list of items, positions from 1.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "XCADExport.h"

class VRNIList;

/// Handle on a list object.
using VRNIList_var = VRNInterface_var<VRNIList>;

/// Identifier of the VRNIList interface.
extern XCAD_EXPORT const IID IID_VRNIList;

/// An ordered list of items. The items of a list value are knowledge parameters
/// (VRNICkeParm); the list itself holds any object or null, so readers test each item. Lists are
/// not locked: callers serialize appends with reading.
class XCAD_EXPORT VRNIList : public VRNBaseUnknown {
 public:
  /// Number of items.
  virtual int Size() const = 0;
  /// The item at `position`, from 1 to Size(); a null handle outside that range or for a null
  /// item.
  virtual VRNBaseUnknown_var GetItem(int position) const = 0;
  /// Appends `item` (which may be null); the list holds a reference on it.
  virtual void Append(const VRNBaseUnknown_var& item) = 0;

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNIList"; }
  static const IID& ClassId() { return IID_VRNIList; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
