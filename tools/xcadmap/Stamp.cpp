// stamp: the map form of the stamp computation, on string parameters of the knowledge layer.
#include <cstdio>
#include <map>

#include "Commands.h"
#include "MappingInput.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"
#include "XCADSynchroStampServices.h"

namespace xcadmap {

int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters) {
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  if (!factory) {
    std::fprintf(stderr, "xcadmap: stamp: the knowledge layer offers no parameter factory\n");
    return kExitError;
  }
  std::map<VRNUnicodeString, VRNICkeParm_var> map;
  for (const StampParameter& parameter : parameters) {
    const VRNUnicodeString name(parameter.name);
    // An unset parameter is a string parameter marked unset, so that it has the same type as
    // the set ones.
    VRNICkeParm_var parm = factory->CreateString(name, VRNUnicodeString(parameter.value));
    if (!parm) {
      std::fprintf(stderr, "xcadmap: stamp: cannot make the parameter '%s'\n",
                   parameter.name.c_str());
      return kExitError;
    }
    if (!parameter.set) parm->SetUnset();
    map.emplace(name, parm);
  }
  VRNUnicodeString stamp;
  const HRESULT status = XCADSynchroStampServices::ComputeXCADSynchroStamp(map, stamp);
  if (FAILED(status)) {
    std::fprintf(stderr, "xcadmap: stamp: the library refused to compute the stamp: %s\n",
                 StatusText(status).c_str());
    return kExitError;
  }
  std::fwrite(stamp.Utf8().data(), 1, stamp.Utf8().size(), context.out);
  std::fputc('\n', context.out);
  return kExitOk;
}

}  // namespace xcadmap
