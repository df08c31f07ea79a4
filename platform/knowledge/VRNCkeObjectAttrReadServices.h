// VRNCkeObjectAttrReadServices: reading several attributes of a knowledge object at once.
#pragma once

#include "VRNICkeObject.h"
#include "VRNListVal.h"
#include "VRNListValVRNICkeParm_var.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// Static services reading attributes of knowledge objects.
class XCAD_EXPORT VRNCkeObjectAttrReadServices {
 public:
  /// Reads the attributes `names` of `object`. Both out lists are emptied first, then receive
  /// exactly one entry per requested name, in request order: the name, and the object's
  /// parameter of that name. A name the object does not know gives an unset parameter of no
  /// type carrying that name, so that the lists stay paired with the request; duplicated names
  /// give the same parameter twice.
  ///
  /// Returns S_OK; E_POINTER (lists emptied) for a null object; E_OUTOFMEMORY (lists emptied)
  /// when memory runs out.
  static HRESULT GetListOfAttributes(const VRNICkeObject_var& object,
                                     const VRNListValVRNUnicodeString& names,
                                     VRNListValVRNUnicodeString& out_names,
                                     VRNListValVRNICkeParm_var& out_parameters);
};
