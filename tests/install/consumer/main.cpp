// A program outside the project that uses the library: it must find the headers of the exported
// classes (and no internal one) and link against the shared library alone.
#include <cstdio>
#include <cstring>

#include "XCADMappingParser.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADStatusNames.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"
#include "all_headers.h"

static_assert(__cplusplus == 201703L, "the consumer checks that the headers compile as C++17");
#if __has_include("JsonTextInternal.h") || __has_include("MappingReaderInternal.h")
#error "internal headers are out of a consumer's reach"
#endif

int main() {
  XCADMappingTable table;
  XCADMappingReference reference("A", "T", "V3:QUJD", "null", false);
  if (table.AddReference(reference) != S_OK) return 1;
  const VRNUnicodeString text = XCADMappingParser::TranslateToString(table);
  XCADMappingTable read_back;
  if (XCADMappingParser::TranslateToMappingTable(text, VRNBaseUnknown(), read_back) != S_OK) {
    return 2;
  }
  VRNUnicodeString stamp;
  if (XCADSynchroStampServices::GetXSSFromCES("x", stamp) != S_OK) return 3;
  if (!XCADMappingParser::IsEnvelope(text.Utf8())) return 5;
  if (std::strcmp(XCADStatusName(E_FAIL), "E_FAIL") != 0) return 6;
  std::printf("%d %s %s\n", static_cast<int>(read_back.GetReferences().size()),
              XCADXSSVersioning::ComputeXSSWithVersion("QUJD", 3).ConvertToChar(),
              stamp.ConvertToChar());
  return std::strncmp(stamp.ConvertToChar(), "V0XSS:", 6) == 0 ? 0 : 4;
}
