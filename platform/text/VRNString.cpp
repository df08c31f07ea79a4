/*
 * Guards the null-pointer cases of VRNString's narrow-text operations: std::string cannot take a
 * null pointer, so null stands for the empty text.
 */
#include "VRNString.h"

#include <cstring>

VRNString::VRNString(const char* text) {
  if (text != nullptr) text_ = text;
}

bool VRNString::operator==(const char* other) const {
  return text_ == (other != nullptr ? other : "");
}

bool VRNString::operator<(const char* other) const {
  return text_ < (other != nullptr ? other : "");
}

VRNString VRNString::operator+(const char* other) const {
  return VRNString(text_ + (other != nullptr ? other : ""));
}
