// mapping_round_trip: the XCAD road from start to end. Builds a mapping table of one assembly
// and one of its instances, computes their synchronization stamps, writes the table as text,
// reads the text back, looks the objects up and compares stamps, then shows how a refused text
// is reported.
//
// Run it with DONOTUSE_ENABLEXSSGEN defined to compute stamps from attribute values; without
// it the library refuses stamp computation and the program uses CE-derived stamps instead.
// Exit status 0 when every step gave what it should.
#include <cstdio>
#include <map>

#include "VRNBaseUnknown.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADSessionVersion.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"

namespace {

//! [stamps]
// The stamp of an object of the external CAD session, in the versioned form that mapping
// objects take: computed from its attribute values when stamp computation is allowed, else
// derived from the CE stamp that the CAD system keeps for it.
VRNUnicodeString StampOf(const VRNUnicodeString& name, const VRNUnicodeString& material,
                         const VRNUnicodeString& ce_stamp) {
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  const std::map<VRNUnicodeString, VRNICkeParm_var> attributes = {
      {"Name", factory->CreateString("Name", name)},
      {"Material", factory->CreateString("Material", material)},
  };
  VRNUnicodeString stamp;
  if (SUCCEEDED(XCADSynchroStampServices::ComputeXCADSynchroStamp(attributes, stamp))) {
    return XCADXSSVersioning::ComputeXSSWithVersion(stamp, 3);  // "V3:" + the bare stamp
  }
  // Refused: DONOTUSE_ENABLEXSSGEN was not defined when the library was loaded.
  if (FAILED(XCADSynchroStampServices::GetXSSFromCES(ce_stamp, stamp))) return "";
  return stamp;  // already versioned: "V0XSS:" + the bare stamp
}
//! [stamps]

}  // namespace

int main() {
  std::printf("XCADSession %s\n", XCADSessionVersion());

  //! [build]
  // A table of one root reference (the assembly) with one instance of a part in it.
  const VRNUnicodeString assembly_stamp =
      StampOf("Bracket assembly", "Steel", "CESv1(x'0A0B0C0D')");
  const VRNUnicodeString bolt_stamp = StampOf("Bolt M8", "Steel", "CESv1(x'01020304')");
  XCADMappingTable table;
  XCADMappingReference assembly("asm-001", "PLM-REF-1", assembly_stamp, "", false);
  XCADMappingInstance bolt("inst-001", "PLM-INST-7", bolt_stamp, "asm-001", "", false);
  if (table.AddReference(assembly) != S_OK) return 1;
  if (table.AddInstance(bolt, assembly) != S_OK) return 1;
  //! [build]

  //! [write]
  // The text that the integration stores with its data: a compressed envelope of the JSON
  // text of the current format version.
  const VRNUnicodeString stored = XCADMappingParser::TranslateToString(table);
  //! [write]

  //! [read]
  XCADMappingTable read_back;
  XCADMappingReadReport report;
  HRESULT status =
      XCADMappingParser::TranslateToMappingTable(stored, VRNBaseUnknown(), read_back, report);
  if (FAILED(status)) {
    std::fprintf(stderr, "read refused: %s\n", report.reason.ConvertToChar());
    return 2;
  }
  std::printf("read (envelope: %s): %d reference(s), %d instance(s)\n",
              report.enveloped ? "yes" : "no", report.references, report.instances);
  //! [read]

  //! [lookup]
  // Look objects up by XCAD or PLM identifier; a lookup writes its result only on success.
  XCADMappingReference root;
  XCADMappingInstance found;
  if (read_back.GetRootReference(root) != S_OK) return 3;
  if (read_back.GetInstanceFromTesmoId("PLM-INST-7", found) != S_OK) return 3;
  if (read_back.GetReferenceFromXCADId("asm-404", root) == S_OK) return 3;  // not in the table
  // Has the bolt changed since its stamp was stored? Compare with a fresh stamp.
  const bool unchanged = found.CompareXSS(bolt);
  const bool renamed = !found.CompareXSS(XCADXSSVersioning::GetXSSFromXSSWithVersion(
      StampOf("Bolt M10", "Steel", "CESv1(x'01020305')")));
  std::printf("root %s, instance %s of %s: unchanged %s, renamed copy differs %s\n",
              root.GetXCADID().ConvertToChar(), found.GetXCADID().ConvertToChar(),
              found.GetRefID().ConvertToChar(), unchanged ? "yes" : "no", renamed ? "yes" : "no");
  if (!unchanged || !renamed) return 3;
  //! [lookup]

  //! [refusal]
  // A text that lost a mandatory key is refused with a failure status; the report says why
  // and where. What the table held before the read stays.
  const VRNUnicodeString damaged =
      R"({"version": 12, "References": [{"xCADId": "asm-002", "IsLocal": false}]})";
  XCADMappingTable other;
  XCADMappingReadReport refusal;
  status = XCADMappingParser::TranslateToMappingTable(damaged, VRNBaseUnknown(), other, refusal);
  if (SUCCEEDED(status)) return 4;
  std::printf("refused (status 0x%08X): %s\n", static_cast<unsigned>(status),
              refusal.reason.ConvertToChar());
  //! [refusal]
  return 0;
}
