// Reads fuzzed texts into a mapping table: plain, wrapped in an honest envelope, or behind an
// envelope prefix announcing a fuzzed size. The first byte chooses; the rest is the text.
// Reading while the text is parsed and reading through the text's document must agree on
// every text, and whatever is read, written back and read again gives the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "MappingEnvelopeInternal.h"
#include "MappingReaderInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"
#include "VRNBaseUnknown.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

namespace {

// Every field of every reference and instance.
std::string Content(XCADMappingTable& table) {
  std::string out;
  auto add = [&out](const std::shared_ptr<XCADMappingPrivateObject>& object) {
    out += '|' + object->GetXCADID().Utf8() + '|' + object->GetTesmoID().Utf8() + '|' +
           object->GetXSStamp().Utf8() + '|' + object->GetCustomData().Utf8() + '|' +
           std::to_string(object->GetIsLocal()) + std::to_string(object->GetXSSVersion());
  };
  for (XCADMappingReference& reference : table.GetReferences()) {
    add(XCADPrivateAccess::GetPrivate(reference));
    for (XCADMappingInstance& instance : reference.GetInstances()) {
      add(XCADPrivateAccess::GetPrivate(instance));
      out += '|' + XCADPrivateAccess::GetPrivate(instance)->GetRefID().Utf8();
    }
    out += '\n';
  }
  return out;
}

int Version(XCADMappingTable& table) { return XCADPrivateAccess::GetPrivate(table)->GetVersion(); }

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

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
  const HRESULT status =
      xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), table, true);
  XCADMappingTable through_document;
  Check(xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), through_document,
                                    false) == status,
        "the two ways of reading give different statuses");
  Check(Content(through_document) == Content(table) && Version(through_document) == Version(table),
        "the two ways of reading give different tables");
  if (status != S_OK) return 0;
  const VRNUnicodeString written = XCADMappingParser::TranslateToString(table);
  XCADMappingTable again;
  Check(XCADMappingParser::TranslateToMappingTable(written, VRNBaseUnknown(), again) == S_OK,
        "a written table does not read back");
  Check(Content(again) == Content(table), "a written table reads back different");
  return 0;
}
