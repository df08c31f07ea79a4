// Reading the platform's own knowledge parameters without taking references or copying texts,
// for the library's loops over many parameters (stamp texts). Parameters of another making (a
// host's own VRNICkeParm) are not recognized: callers read those through the interface.
#pragma once

#include "VRNICkeParm.h"
#include "VRNIType.h"
#include "VRNIValue.h"
#include "VRNUnicodeString.h"

namespace xcad::knowledge {

/// The type, value and content of a parameter made by the platform, borrowed: no reference is
/// taken, and the pointers stay valid for as long as the caller holds the parameter (a
/// parameter's type and value object never change once it is made). The content is what the
/// value held when it was borrowed.
struct BorrowedParm {
  const VRNIType* type = nullptr;                   ///< null for a parameter of no type
  const VRNIValue* value = nullptr;                 ///< never null
  bool set = false;                                 ///< the value's IsSet
  VRNIValue::Kind kind = VRNIValue::Kind::kObject;  ///< the value's GetKind
  /// The content of the value's own kind (the readers of another kind convert, see VRNIValue):
  /// `text` the held text of a string value (what AsString copies), valid until the value is
  /// next changed, and null for other kinds; `integer` of an integer value, `real` of a real,
  /// `boolean` of a boolean.
  const VRNUnicodeString* text = nullptr;
  int integer = 0;
  double real = 0.0;
  bool boolean = false;
};

/// True, with `out` filled, when `parameter` was made by the platform; false (and `out` left
/// as it was) for a parameter of another making.
bool BorrowParm(const VRNICkeParm& parameter, BorrowedParm& out) noexcept;

}  // namespace xcad::knowledge
