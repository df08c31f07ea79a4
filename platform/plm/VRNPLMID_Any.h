// VRNPLMID_Any: a PLM identifier of any kind, here the logical identifier of a PLM object, with
// a stable text form.
#pragma once

#include <cstddef>

#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// A PLM identifier whose text form never changes for the same identifier. It is built either
/// from the identifier's text, kept as it is, or from its raw bytes, shown as lower-case
/// hexadecimal (two digits per byte, no separator). The default identifier is empty and its text
/// form is the empty text.
class XCAD_EXPORT VRNPLMID_Any {
 public:
  /// The empty identifier.
  VRNPLMID_Any() = default;
  /// An identifier whose text form is `text`.
  explicit VRNPLMID_Any(VRNUnicodeString text) : text_(std::move(text)) {}
  /// An identifier given by `length` raw bytes; its text form is their hexadecimal spelling.
  /// A null `bytes` gives the empty identifier.
  static VRNPLMID_Any FromBytes(const void* bytes, std::size_t length);

  /// True for the empty identifier.
  bool IsEmpty() const { return text_.IsEmpty(); }
  /// The stable text form of the identifier.
  VRNUnicodeString ToString() const { return text_; }

  /// Two identifiers are equal when their text forms are.
  bool operator==(const VRNPLMID_Any& other) const { return text_ == other.text_; }

 private:
  VRNUnicodeString text_;
};
