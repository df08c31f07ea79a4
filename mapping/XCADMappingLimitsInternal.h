// Length limits of mapping objects, set by process switches.
#pragma once

namespace xcad::mapping {

/// The fixed limit on custom data, in characters.
inline constexpr int kCustomDataMaxLength = 256;

/// The limit set by "XCADID_LIMIT" (0: none), read at the first call in the process and kept.
/// A text the limit cannot read is reported once on the mapping logger.
int XCADIDLengthLimit();

/// The limit set by "CUSTOM_DATA_LIMIT" (0: none), read at the first call in the process and
/// kept. A text the limit cannot read is reported once on the mapping logger.
int CustomDataLengthLimit();

}  // namespace xcad::mapping
