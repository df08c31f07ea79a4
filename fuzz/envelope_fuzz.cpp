// Opens fuzzed texts as envelopes, and wraps them when they are JSON mapping texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "XCADMappingParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  VRNUnicodeString text(input);
  XCADMappingParser::TryDecompressMT(text);
  VRNUnicodeString envelope;
  if (XCADMappingParser::FormatMappingTable(VRNUnicodeString(input), envelope) >= 0) {
    VRNUnicodeString opened = envelope;
    if (XCADMappingParser::TryDecompressMT(opened) < 0 || opened.Utf8() != input) __builtin_trap();
  }
  return 0;
}
