// Test elements for the record lists: per element type, how to make an element named by a
// letter, and how to read the letter back.
#pragma once

#include <string>

#include "PLMPSIHelpParamInfos.h"
#include "VRNListValPLMPSIHelpParamInfos.h"

namespace xcad::test {

template <typename T>
struct ElementTraits;

template <>
struct ElementTraits<PLMPSIHelpParamInfos> {
  using Element = PLMPSIHelpParamInfos;
  static Element Make(char letter) {
    const std::string name(1, letter);
    return Element(PLMPSIHelpParamInfos::PLMPSIParamInteger, name.c_str(),
                   ("Alias " + name).c_str(), 1);
  }
  static char LetterOf(const Element& element) { return element.GetName().ConvertToChar()[0]; }
};

template <>
struct ElementTraits<VRNListValPLMPSIHelpParamInfos> : ElementTraits<PLMPSIHelpParamInfos> {};

}  // namespace xcad::test
