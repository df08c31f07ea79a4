// Length limits of mapping objects, read from the environment once per process.
#pragma once

namespace xcad::mapping {

/// The fixed limit on custom data, in characters.
inline constexpr int kCustomDataMaxLength = 256;

/// Reads a limit variable's text as a length limit in characters; 0 means "no limit of its
/// own". The text is read as a base-10 integer: leading white space skipped, an optional sign,
/// then the decimal digits; whatever follows the digits is ignored. A text that is null, empty
/// or does not begin (after white space and sign) with a digit, and a number of 0 or less, give
/// 0. A positive number beyond the 32-bit range clamps to the largest 32-bit value, so that a
/// limit read as positive always limits; a negative one beyond the range is still negative and
/// gives 0.
int ParseLengthLimit(const char* text);

/// The limit set by "XCADID_LIMIT", read on the first call in the process and kept.
int XCADIDLengthLimit();

/// The limit set by "CUSTOM_DATA_LIMIT", read on the first call in the process and kept.
int CustomDataLengthLimit();

}  // namespace xcad::mapping
