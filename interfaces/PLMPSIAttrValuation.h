// PLMPSIAttrValuation: an attribute declaration with a value.
#pragma once

#include <cstdint>

#include "PLMPSIAttrInfos.h"
#include "XCADExport.h"

class VRNIValue;

/// An attribute's declaration and its value (may be null), on which the record holds one
/// reference. Valuations compare by identity: a record equals only itself.
class XCAD_EXPORT PLMPSIAttrValuation {
 public:
  /// Copies `infos`; takes a reference on `value` when it is not null.
  PLMPSIAttrValuation(const PLMPSIAttrInfos& infos, VRNIValue*& value);
  /// Copies the declaration and shares the value (one more reference).
  PLMPSIAttrValuation(const PLMPSIAttrValuation& other);
  /// Assigns the declaration, releases the value held and shares `other`'s value.
  PLMPSIAttrValuation& operator=(const PLMPSIAttrValuation& other);
  /// Releases the value.
  virtual ~PLMPSIAttrValuation();

  /// A copy of the declaration.
  PLMPSIAttrInfos GetPrdAttrInfos() const;
  /// The value with one more reference, which the caller releases; null when there is none.
  VRNIValue* GetPrdAttrValue() const;

  /// True only when `other` is this very record.
  std::uint8_t operator==(const PLMPSIAttrValuation& other) const;
  /// Negation of operator==.
  std::uint8_t operator!=(const PLMPSIAttrValuation& other) const;

 private:
  PLMPSIAttrInfos _infos;
  VRNIValue* _value = nullptr;
};
