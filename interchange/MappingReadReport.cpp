// The read report: a first form that fills what the table shows after the plain read.
#include <cstddef>

#include "MappingEnvelopeInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace {

using xcad::interchange::EnvelopePrefix;
using xcad::interchange::MatchEnvelopePrefix;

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
  EnvelopePrefix prefix;
  report.enveloped = MatchEnvelopePrefix(text.ConvertToChar(), prefix);
  const HRESULT status = TranslateToMappingTable(std::move(text), owner, table);
  int references_after = 0, instances_after = 0;
  CountContent(table, references_after, instances_after);
  report.status = status;
  report.references = references_after - references_before;
  report.instances = instances_after - instances_before;
  if (status != S_OK) report.reason = "The text was refused.";
  return status;
}
