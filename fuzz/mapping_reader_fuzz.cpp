// Reads fuzzed texts into a mapping table: plain, wrapped in an honest envelope, or behind an
// envelope prefix announcing a fuzzed size. The first byte chooses; the rest is the text.
// Whatever is read is written back and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MappingEnvelopeInternal.h"
#include "VRNBaseUnknown.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 3;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode == 1) {
    std::string envelope;
    if (xcad::interchange::CompressToEnvelope(text, 12, envelope) < 0) return 0;
    text = envelope;
  } else if (mode == 2) {
    // A size from the first bytes, then the rest as the payload.
    std::uint64_t announced = 0;
    std::size_t used = 0;
    while (used < 5 && used < text.size()) announced = announced * 256 + std::uint8_t(text[used++]);
    text = "V12:" + std::to_string(announced) + ":" + text.substr(used);
  }
  XCADMappingTable table;
  if (XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(), table) ==
      S_OK) {
    const VRNUnicodeString written = XCADMappingParser::TranslateToString(table);
    XCADMappingTable again;
    XCADMappingParser::TranslateToMappingTable(written, VRNBaseUnknown(), again);
  }
  return 0;
}
