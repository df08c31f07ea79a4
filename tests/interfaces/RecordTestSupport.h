// Test objects for the records and their lists: a knowledge type, an integer value that counts
// the live values, and per element type how to make an element named by a letter and read the
// letter back.
#pragma once

#include <string>

#include "PLMPSIAttrInfos.h"
#include "PLMPSIAttrValuation.h"
#include "PLMPSIHelpParamInfos.h"
#include "PLMPSIHelpParamValuation.h"
#include "VRNIType.h"
#include "VRNIValue.h"
#include "VRNListValPLMPSIAttrInfos.h"
#include "VRNListValPLMPSIAttrValuation.h"
#include "VRNListValPLMPSIHelpParamInfos.h"
#include "VRNListValPLMPSIHelpParamValuation.h"
#include "VRNListValVRNListValPLMPSIAttrValuation.h"

namespace xcad::test {

/// A root knowledge type of the given name.
class TestType : public VRNIType {
 public:
  explicit TestType(const char* name) : name_(name) {}
  VRNUnicodeString Name() const override { return name_; }
  VRNIType_var Supertype() const override { return VRNIType_var(); }

 private:
  VRNUnicodeString name_;
};

/// An integer value; `live` counts the values not yet deleted.
class CountingValue : public VRNIValue {
 public:
  explicit CountingValue(int number) : number_(number) { ++live; }
  ~CountingValue() override { --live; }
  static inline int live = 0;

  Kind GetKind() const override { return Kind::kInteger; }
  VRNCke::Boolean IsSet() const override { return set_; }
  void SetUnset() override { set_ = 0; }
  int AsInteger() const override { return number_; }
  double AsReal() const override { return number_; }
  VRNUnicodeString AsString() const override { return VRNUnicodeString(); }
  VRNCke::Boolean AsBoolean() const override { return number_ != 0; }
  VRNTime AsTime() const override { return VRNTime(); }
  VRNBaseUnknown_var AsObject() const override { return VRNBaseUnknown_var(); }
  HRESULT SetString(const VRNUnicodeString&) override { return E_INVALIDARG; }
  HRESULT SetInteger(int number) override {
    number_ = number;
    set_ = 1;
    return S_OK;
  }
  HRESULT SetReal(double) override { return E_INVALIDARG; }
  HRESULT SetBoolean(bool) override { return E_INVALIDARG; }
  HRESULT SetTime(const VRNTime&) override { return E_INVALIDARG; }
  HRESULT SetObject(const VRNBaseUnknown_var&) override { return E_INVALIDARG; }

 private:
  int number_;
  VRNCke::Boolean set_ = 1;
};

/// The type shared by the test attribute declarations.
inline const VRNIType_var& SharedTestType() {
  static const VRNIType_var type = VRNIType_var::Adopt(new TestType("TestString"));
  return type;
}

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
struct ElementTraits<PLMPSIAttrInfos> {
  using Element = PLMPSIAttrInfos;
  static Element Make(char letter) {
    const std::string name(1, letter);
    return Element(SharedTestType(), name.c_str(), ("Alias " + name).c_str(), 1, 0, 1, 0);
  }
  static char LetterOf(const Element& element) { return element.GetName().ConvertToChar()[0]; }
};

/// Help-parameter valuations holding the value of their letter's code.
template <>
struct ElementTraits<PLMPSIHelpParamValuation> {
  using Element = PLMPSIHelpParamValuation;
  static Element Make(char letter) {
    VRNIValue* value = new CountingValue(letter);
    Element element(ElementTraits<PLMPSIHelpParamInfos>::Make(letter), value);
    value->Release();
    return element;
  }
  static char LetterOf(const Element& element) { return element.GetName().ConvertToChar()[0]; }
};

template <>
struct ElementTraits<VRNListValPLMPSIHelpParamInfos> : ElementTraits<PLMPSIHelpParamInfos> {};
template <>
struct ElementTraits<VRNListValPLMPSIAttrInfos> : ElementTraits<PLMPSIAttrInfos> {};
template <>
struct ElementTraits<VRNListValPLMPSIHelpParamValuation> : ElementTraits<PLMPSIHelpParamValuation> {
};

}  // namespace xcad::test
