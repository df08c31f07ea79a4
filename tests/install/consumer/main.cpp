// A program outside the project that uses the installed package: it must find the headers of
// the exported classes and link against the shared library alone.
#include <cstdio>
#include <cstring>

#include "XCADMappingParser.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"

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
  std::printf("%d %s %s\n", static_cast<int>(read_back.GetReferences().size()),
              XCADXSSVersioning::ComputeXSSWithVersion("QUJD", 3).ConvertToChar(),
              stamp.ConvertToChar());
  return std::strncmp(stamp.ConvertToChar(), "V0XSS:", 6) == 0 ? 0 : 4;
}
