// VRNOmxJsonString: the JSON string literal of a text, as the library writes it.
#pragma once

#include <string>
#include <string_view>

#include "XCADExport.h"

/// Appends the JSON string literal of the UTF-8 text `text`, quotation marks included, to `out`,
/// with exactly the escapes of the library's own JSON writers (the JSON model's serializer and
/// the mapping writer): the quotation mark and the backslash behind a backslash; backspace, tab,
/// line feed, form feed and carriage return in JSON's two-character short forms; the other
/// control characters (U+0000 to U+001F) as six-character escapes with lower-case hexadecimal
/// digits. Every other byte is copied as it is (invalid UTF-8 is not repaired). Programs that
/// write JSON beside the library's use it, so that one text always gets the same escapes.
XCAD_EXPORT void VRNOmxAppendJsonString(std::string& out, std::string_view text);

/// The JSON string literal of `text`, as VRNOmxAppendJsonString appends it.
XCAD_EXPORT std::string VRNOmxJsonString(std::string_view text);
