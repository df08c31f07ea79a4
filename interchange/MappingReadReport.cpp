// The read report: the read of TranslateToMappingTable, with what it found kept as data.
#include <utility>

#include "MappingReaderInternal.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace {

void CountContent(XCADMappingTable& table, int& references, int& instances) {
  references = 0;
  instances = 0;
  for (XCADMappingReference& reference : table.GetReferences()) {
    ++references;
    instances += static_cast<int>(reference.GetInstances().size());
  }
}

}  // namespace

HRESULT XCADMappingParser::TranslateToMappingTable(VRNUnicodeString text,
                                                   const VRNBaseUnknown& owner,
                                                   XCADMappingTable& table,
                                                   XCADMappingReadReport& report) {
  report = XCADMappingReadReport();
  int references_before = 0, instances_before = 0;
  CountContent(table, references_before, instances_before);
  xcad::interchange::ReadDetail detail;
  // The same choice of reading as the plain operation's: with lines wanted, the document reads.
  const HRESULT status = xcad::interchange::ReadText(
      std::move(text), owner, table, !xcad::diagnostics::LogLinesWanted(), &detail);
  int references_after = 0, instances_after = 0;
  CountContent(table, references_after, instances_after);
  report.status = status;
  report.reason = VRNUnicodeString(std::move(detail.reason));
  report.xcadId = VRNUnicodeString(std::move(detail.xcad_id));
  report.offset = detail.offset;
  report.line = detail.line;
  report.column = detail.column;
  report.version = detail.version;
  report.enveloped = detail.enveloped;
  report.references = references_after - references_before;
  report.instances = instances_after - instances_before;
  return status;
}
