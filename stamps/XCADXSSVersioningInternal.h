// The stamp-version rule of a mapping node, on the texts of its stamp keys.
//
// XCADXSSVersioning::GetStampParser reads a node of the JSON model; the mapping reader sees the
// same keys as views into the text it parses. Both call this one rule, so that they cannot
// drift apart.
#pragma once

#include <string_view>

#include "VRNUnicodeString.h"

namespace xcad::stamps {

/// The stamp and stamp version of a node whose "CEStamp" is `ce_stamp` and whose
/// "XCADSynchroStamp" is `stored` (each empty when the key is absent, not a string or empty),
/// and whose "IsSetXSS" is `is_set` (false when absent or not a boolean). Answers -1, leaving
/// `stamp` untouched, when the node holds neither stamp; else the version, with `stamp` set to
/// the bare stamp. The CE-derived stamp, a digest, is computed only when the answer needs it.
int ClassifyNodeStamp(std::string_view ce_stamp, std::string_view stored, bool is_set,
                      VRNUnicodeString& stamp);

/// As above, without copying what it can view: `bare` is set to the bare stamp, which views
/// `stored` or, for a CE-derived stamp, `storage`.
int ClassifyNodeStamp(std::string_view ce_stamp, std::string_view stored, bool is_set,
                      std::string_view& bare, VRNUnicodeString& storage);

/// `text` without the one versioned or CE-derived prefix it begins with, or `text` itself when
/// it begins with none: what a stamp setter stores of a text it is given.
std::string_view WithoutStampPrefix(std::string_view text);

}  // namespace xcad::stamps
