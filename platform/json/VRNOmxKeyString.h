// VRNOmxKeyString: the name of a JSON member.
#pragma once

#include <string>

#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// A JSON member name, held as UTF-8.
class XCAD_EXPORT VRNOmxKeyString {
 public:
  /// The key named by `name`.
  VRNOmxKeyString(const VRNUnicodeString& name) : name_(name.Utf8()) {}  // NOLINT: implicit.
  /// The key named by narrow (UTF-8) text; null gives the empty name.
  VRNOmxKeyString(const char* name) : name_(name != nullptr ? name : "") {}  // NOLINT: implicit.
  /// The name's UTF-8 bytes.
  const std::string& Utf8() const { return name_; }

 private:
  std::string name_;
};
