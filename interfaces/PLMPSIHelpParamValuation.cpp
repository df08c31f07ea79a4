/*
 * Pairs a help-parameter declaration with one counted reference on its value. Copies share the
 * value object instead of duplicating it: construction and assignment add a reference, and
 * destruction or a later assignment gives it back. Equality settles the declarations first and
 * only then asks the value itself.
 */
#include "PLMPSIHelpParamValuation.h"

#include "VRNIValue.h"

PLMPSIHelpParamValuation::PLMPSIHelpParamValuation() = default;

// The caller's pointer is only read, and the caller keeps its own reference.
PLMPSIHelpParamValuation::PLMPSIHelpParamValuation(const PLMPSIHelpParamInfos& infos,
                                                   VRNIValue*& value)
    : PLMPSIHelpParamInfos(infos), _value(value) {
  if (_value != nullptr) _value->AddRef();
}

PLMPSIHelpParamValuation::PLMPSIHelpParamValuation(const PLMPSIHelpParamValuation& other)
    : PLMPSIHelpParamInfos(other), _value(other._value) {
  if (_value != nullptr) _value->AddRef();
}

PLMPSIHelpParamValuation& PLMPSIHelpParamValuation::operator=(
    const PLMPSIHelpParamValuation& other) {
  if (this == &other) return *this;
  PLMPSIHelpParamInfos::operator=(other);
  // Take the new reference before dropping the old one: both may be the same value.
  if (other._value != nullptr) other._value->AddRef();
  if (_value != nullptr) _value->Release();
  _value = other._value;
  return *this;
}

PLMPSIHelpParamValuation::~PLMPSIHelpParamValuation() {
  if (_value != nullptr) _value->Release();
}

PLMPSIHelpParamInfos PLMPSIHelpParamValuation::GetParamInfos() const {
  return static_cast<const PLMPSIHelpParamInfos&>(*this);
}

VRNIValue* PLMPSIHelpParamValuation::GetParamValue() const {
  // Counted before it is returned, so the pointer stays usable even if this record is destroyed
  // first.
  if (_value != nullptr) _value->AddRef();
  return _value;
}

std::uint8_t PLMPSIHelpParamValuation::operator==(const PLMPSIHelpParamValuation& other) const {
  if (static_cast<const PLMPSIHelpParamInfos&>(*this) !=
      static_cast<const PLMPSIHelpParamInfos&>(other)) {
    return 0;
  }
  // The check is one-sided: a null on this side ends here, while a null in `other` is passed on to
  // IsEqualValue.
  if (_value == nullptr) return 0;
  // The equality test gets its own reference on the other value for the time of the test.
  VRNIValue* theirs = other.GetParamValue();
  const bool equal = _value->IsEqualValue(theirs);
  if (theirs != nullptr) theirs->Release();
  return equal ? 1 : 0;
}

std::uint8_t PLMPSIHelpParamValuation::operator!=(const PLMPSIHelpParamValuation& other) const {
  return !(*this == other);
}
