// VRNGlobalFunctions: entry points of the platform's type system.
#pragma once

#include "XCADExport.h"

class VRNITypeDictionary;

/// Static entry points of the type system.
class XCAD_EXPORT VRNGlobalFunctions {
 public:
  /// The process-wide type dictionary. Made on first use (safe from several threads), never
  /// null, and kept until the process ends; callers neither release nor delete it.
  static VRNITypeDictionary* GetTypeDictionary();
};
