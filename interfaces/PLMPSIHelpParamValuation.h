// PLMPSIHelpParamValuation: a help-parameter declaration with a value.
#pragma once

#include <cstdint>

#include "PLMPSIHelpParamInfos.h"
#include "XCADExport.h"

class VRNIValue;

/// A help parameter's declaration followed by its value (may be null), on which the record
/// holds one reference.
class XCAD_EXPORT PLMPSIHelpParamValuation : public PLMPSIHelpParamInfos {
 public:
  /// A default declaration without value.
  PLMPSIHelpParamValuation();
  /// Copies `infos`; takes a reference on `value` when it is not null.
  PLMPSIHelpParamValuation(const PLMPSIHelpParamInfos& infos, VRNIValue*& value);
  /// Copies the declaration and shares the value (one more reference).
  PLMPSIHelpParamValuation(const PLMPSIHelpParamValuation& other);
  /// Assigns the declaration, releases the value held and shares `other`'s value.
  PLMPSIHelpParamValuation& operator=(const PLMPSIHelpParamValuation& other);
  /// Releases the value.
  ~PLMPSIHelpParamValuation();

  /// A copy of the declaration part.
  PLMPSIHelpParamInfos GetParamInfos() const;
  /// The value with one more reference, which the caller releases; null when there is none.
  VRNIValue* GetParamValue() const;

  /// True when the declarations are equal, this record holds a value, and that value equals
  /// `other`'s by the platform's equality of values. False whenever this record holds no
  /// value, also when `other` holds none either.
  std::uint8_t operator==(const PLMPSIHelpParamValuation& other) const;
  /// Negation of operator==.
  std::uint8_t operator!=(const PLMPSIHelpParamValuation& other) const;

 private:
  VRNIValue* _value = nullptr;
};
