// VRNCkeGlobalFunctions: entry points of the knowledge layer.
#pragma once

#include "VRNICkeVolatileFactory.h"
#include "XCADExport.h"

class VRNCkeParmDictionary;

/// Static entry points of the knowledge layer.
class XCAD_EXPORT VRNCkeGlobalFunctions {
 public:
  /// The process-wide parameter dictionary. Made on first use (safe from several threads),
  /// never null, and kept until the process ends; callers neither release nor delete it.
  static VRNCkeParmDictionary* GetParmDictionary();

  /// A handle on the process-wide factory of volatile parameters and objects.
  static VRNICkeVolatileFactory_var GetVolatileFactory();
};
