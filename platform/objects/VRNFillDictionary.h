// VRNFillDictionary: the object modeler's interface dictionary, from interface identifier to
// meta class.
#pragma once

#include "VRNGUID.h"
#include "VRNMetaClass.h"
#include "VRNStatus.h"
#include "XCADExport.h"

/// The interface dictionary. Modules enter their interfaces here when the object modeler asks
/// for them (see VRNOMModule).
class XCAD_EXPORT VRNFillDictionary {
 public:
  /// Enters `iid` → `meta`. S_OK when entered, S_FALSE when that pair is already known,
  /// E_INVALIDARG for a null meta class or one whose identifier is not `iid`, E_FAIL when `iid`
  /// is already known with another meta class (the first registration stays).
  static HRESULT Register(const IID& iid, const VRNMetaClass* meta);

  /// The meta class registered for `iid`. When it is not known yet, the loaded modules are
  /// asked to register their interfaces first. Null when no module declares it.
  static const VRNMetaClass* Find(const IID& iid);

  /// Number of interfaces in the dictionary.
  static int Count();
};
