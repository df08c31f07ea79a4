#include <cstdint>
#include <limits>

#include "VRNGetEnv.h"
#include "XCADMappingLimitsInternal.h"

namespace xcad::mapping {

int ParseLengthLimit(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  // White space as the C library's isspace sees it in the "C" locale.
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  bool any_digit = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    any_digit = true;
    // Saturate: past the 32-bit range only the sign matters.
    if (value <= kMax) value = value * 10 + (*p - '0');
  }
  if (!any_digit || negative || value == 0) return 0;
  return value > kMax ? static_cast<int>(kMax) : static_cast<int>(value);
}

int XCADIDLengthLimit() {
  // Function-local static: read exactly once, even when several threads make the first call.
  static const int limit = ParseLengthLimit(VRNGetEnv("XCADID_LIMIT"));
  return limit;
}

int CustomDataLengthLimit() {
  static const int limit = ParseLengthLimit(VRNGetEnv("CUSTOM_DATA_LIMIT"));
  return limit;
}

}  // namespace xcad::mapping
