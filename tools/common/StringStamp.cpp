// The map-form stamp of string parameters of the knowledge layer.
#include "StringStamp.h"

#include <map>

#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"
#include "XCADSynchroStampServices.h"

namespace xcadtools {

HRESULT ComputeStringStamp(const std::vector<StringParameter>& parameters, std::string& stamp,
                           std::string& error) {
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  if (!factory) {
    error = "the knowledge layer offers no parameter factory";
    return E_FAIL;
  }
  // Keyed by name, so the order in which the caller lists the parameters does not reach the stamp
  // computation.
  std::map<VRNUnicodeString, VRNICkeParm_var> map;
  for (const auto& [name, value] : parameters) {
    const VRNUnicodeString key(name);
    VRNICkeParm_var parm = factory->CreateString(key, VRNUnicodeString(value.value_or("")));
    if (!parm) {
      error = "cannot make the parameter '" + name + "'";
      return E_FAIL;
    }
    // An unset parameter is created as a string like the others and only then marked, so its type
    // stays that of a set one.
    if (!value) parm->SetUnset();
    // emplace leaves an existing entry alone: after A=1, a later A=2 is dropped.
    map.emplace(key, parm);
  }
  VRNUnicodeString result;
  XCADSynchroStampServices::SetStampComputationEnabled(true);
  const HRESULT status = XCADSynchroStampServices::ComputeXCADSynchroStamp(map, result);
  // On this and the earlier failures `stamp` keeps what the caller had in it.
  if (FAILED(status)) {
    error = "the library refused to compute the stamp";
    return status;
  }
  stamp = std::move(result.Utf8());
  return S_OK;
}

}  // namespace xcadtools
