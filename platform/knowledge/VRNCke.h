// VRNCke: the basic types of the knowledge layer.
#pragma once

#include <cstdint>

namespace VRNCke {

/// The knowledge layer's truth value: 16 bits wide, zero is false and any other value is true.
using Boolean = std::int16_t;

/// The canonical false value.
inline constexpr Boolean False = 0;
/// The canonical true value.
inline constexpr Boolean True = 1;

}  // namespace VRNCke
