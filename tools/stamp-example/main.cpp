// stamp-example: prints the CE-derived stamp of a CE stamp and, when stamp generation is on
// (DONOTUSE_ENABLEXSSGEN defined), the stamp of a few string parameters.
//
//   stamp-example [CE-STAMP]
#include <cstdio>
#include <map>

#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"
#include "XCADSynchroStampServices.h"

namespace {

// Taken when no argument is given, so the program has something to derive from without input.
constexpr const char* kDefaultCEStamp = "CESv1(x'00112233445566778899AABBCCDDEEFF')";

}  // namespace

int main(int argc, char** argv) {
  // A wrong command line exits with 2, before the library is called; a failure status from the
  // library exits with 1.
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [CE-STAMP]\n", argv[0]);
    return 2;
  }
  const VRNUnicodeString ce_stamp(argc == 2 ? argv[1] : kDefaultCEStamp);

  VRNUnicodeString derived;
  HRESULT status = XCADSynchroStampServices::GetXSSFromCES(ce_stamp, derived);
  // `derived` is printed only after this test, so a failed call leaves standard output empty.
  if (FAILED(status)) {
    std::fprintf(stderr, "CE-derived stamp failed (status 0x%08X)\n",
                 static_cast<unsigned>(status));
    return 1;
  }
  std::printf("CE stamp:         %s\n", ce_stamp.ConvertToChar());
  std::printf("CE-derived stamp: %s\n", derived.ConvertToChar());

  // The switch is read when the library is loaded.
  if (!XCADSynchroStampServices::IsStampComputationEnabled()) {
    std::printf("Map stamp:        not computed (define DONOTUSE_ENABLEXSSGEN to enable)\n");
    // Generation being off is no failure: the derived stamp is already printed, so the exit status
    // is 0.
    return 0;
  }
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  // The map's key order, not the order written here, decides the order of the lines printed below.
  const std::map<VRNUnicodeString, VRNICkeParm_var> parameters = {
      {"Name", factory->CreateString("Name", "Bracket")},
      {"Revision", factory->CreateString("Revision", "B")},
      {"Material", factory->CreateString("Material", "Steel")},
  };
  // Prints the same map that is then stamped, so the listed lines are exactly the inputs of the
  // stamp.
  for (const auto& [name, parameter] : parameters) {
    std::printf("  %s = %s\n", name.ConvertToChar(),
                parameter->Value()->AsString().ConvertToChar());
  }
  VRNUnicodeString stamp;
  status = XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp);
  if (FAILED(status)) {
    std::fprintf(stderr, "Map stamp failed (status 0x%08X)\n", static_cast<unsigned>(status));
    return 1;
  }
  std::printf("Map stamp:        %s\n", stamp.ConvertToChar());
  return 0;
}
