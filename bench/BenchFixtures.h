// Inputs shared by several benchmarks.
#pragma once

#include <map>
#include <string>

#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"

namespace xcad::bench {

/// Twenty parameters of the common kinds: strings, integers, reals and booleans.
inline std::map<VRNUnicodeString, VRNICkeParm_var> TwentyParameters() {
  // The names and value formulas below are repeated by PlainValues in bench/aims.cpp, which
  // compares both stamps. Change one without the other and the stamp aim counts as missed.
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  std::map<VRNUnicodeString, VRNICkeParm_var> parameters;
  for (int i = 0; i < 20; ++i) {
    const VRNUnicodeString name(("Attribute" + std::to_string(i)).c_str());
    VRNICkeParm_var parameter;
    switch (i % 4) {
      case 0:
        parameter =
            factory->CreateString(name, ("Value of attribute " + std::to_string(i)).c_str());
        break;
      case 1:
        parameter = factory->CreateInteger(name, i * 1000 - 7);
        break;
      case 2:
        parameter = factory->CreateReal(name, i * 3.14159);
        break;
      default:
        // Only i = 3, 7, 11, 15 and 19 arrive here, so i % 8 is 3 or 7 and the flag alternates:
        // true for 3, false for 7.
        parameter = factory->CreateBoolean(name, i % 8 == 3);
        break;
    }
    parameters.emplace(name, parameter);
  }
  return parameters;
}

}  // namespace xcad::bench
