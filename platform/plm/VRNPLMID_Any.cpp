/*
 * Builds a PLM identifier from raw bytes by spelling them as hexadecimal text.
 */
#include "VRNPLMID_Any.h"

#include <string>

VRNPLMID_Any VRNPLMID_Any::FromBytes(const void* bytes, std::size_t length) {
  if (bytes == nullptr) return VRNPLMID_Any();
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::string hex;
  hex.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    // High half first: byte 0x3C gives 3, then c.
    hex += kDigits[in[i] >> 4];
    hex += kDigits[in[i] & 0x0F];
  }
  return VRNPLMID_Any(VRNUnicodeString(std::move(hex)));
}
