// VRNOmxUTF8String: UTF-8 text handed to the JSON loader.
#pragma once

#include <string>
#include <utility>

#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// UTF-8 text for VRNOmxJsonObject::LoadFromString.
class XCAD_EXPORT VRNOmxUTF8String {
 public:
  /// A copy of the text's UTF-8 form.
  explicit VRNOmxUTF8String(const VRNUnicodeString& text) : bytes_(text.Utf8()) {}
  /// Takes the text's bytes over without a copy; `text` is left empty.
  explicit VRNOmxUTF8String(VRNUnicodeString&& text) : bytes_(std::move(text.Utf8())) {}
  /// The UTF-8 bytes.
  const std::string& Bytes() const { return bytes_; }
  /// Mutable bytes, which a loader may parse in place.
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};
