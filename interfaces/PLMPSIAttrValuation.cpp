/*
 * Pairs a copied attribute declaration with a reference-counted value. Each record owns one
 * reference on a non-null value, taken on construction or assignment and dropped by the
 * destructor.
 */
#include "PLMPSIAttrValuation.h"

#include "VRNIValue.h"

PLMPSIAttrValuation::PLMPSIAttrValuation(const PLMPSIAttrInfos& infos, VRNIValue*& value)
    : _infos(infos), _value(value) {
  // The caller's own reference is not consumed; the caller must still release it.
  if (_value != nullptr) _value->AddRef();
}

PLMPSIAttrValuation::PLMPSIAttrValuation(const PLMPSIAttrValuation& other)
    : _infos(other._infos), _value(other._value) {
  if (_value != nullptr) _value->AddRef();
}

PLMPSIAttrValuation& PLMPSIAttrValuation::operator=(const PLMPSIAttrValuation& other) {
  if (this == &other) return *this;
  _infos = other._infos;
  // Take the new reference before dropping the old one: both may be the same value.
  if (other._value != nullptr) other._value->AddRef();
  if (_value != nullptr) _value->Release();
  // The counts are already settled, so the pointer is simply overwritten, null included.
  _value = other._value;
  return *this;
}

PLMPSIAttrValuation::~PLMPSIAttrValuation() {
  if (_value != nullptr) _value->Release();
}

PLMPSIAttrInfos PLMPSIAttrValuation::GetPrdAttrInfos() const { return _infos; }

VRNIValue* PLMPSIAttrValuation::GetPrdAttrValue() const {
  if (_value != nullptr) _value->AddRef();
  return _value;
}

std::uint8_t PLMPSIAttrValuation::operator==(const PLMPSIAttrValuation& other) const {
  // A fresh copy differs from its source, even though both share one value.
  return this == &other ? 1 : 0;
}

std::uint8_t PLMPSIAttrValuation::operator!=(const PLMPSIAttrValuation& other) const {
  return !(*this == other);
}
