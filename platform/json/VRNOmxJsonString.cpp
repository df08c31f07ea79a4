/*
 * Forwards both exported functions to the internal JSON text helpers, where the escaping is done.
 */
#include "VRNOmxJsonString.h"

#include "JsonTextInternal.h"

void VRNOmxAppendJsonString(std::string& out, std::string_view text) {
  xcad::json::AppendString(text, out);
}

std::string VRNOmxJsonString(std::string_view text) { return xcad::json::Quote(text); }
