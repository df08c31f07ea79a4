// The map-form stamp of string parameters: what `xcadmap stamp NAME=VALUE ... NAME` prints and
// what the Python module's stamp() returns.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VRNStatus.h"

namespace xcadtools {

/// One parameter: its name and its value, or no value for an unset parameter.
using StringParameter = std::pair<std::string, std::optional<std::string>>;

/// Computes the library's map-form stamp (XCADSynchroStampServices::ComputeXCADSynchroStamp) of
/// `parameters`, each a string parameter of the knowledge layer (an unset one is a string
/// parameter marked unset, so that all have one type). A name given twice counts once, with its
/// first value. On success `stamp` gets the bare stamp (UTF-8) and S_OK is returned; otherwise
/// `error` says what failed and the library's status (or E_FAIL) is returned. Stamp computation
/// is enabled for the process first (XCADSynchroStampServices::SetStampComputationEnabled), so
/// that neither the tool nor the module needs "DONOTUSE_ENABLEXSSGEN" in its environment.
HRESULT ComputeStringStamp(const std::vector<StringParameter>& parameters, std::string& stamp,
                           std::string& error);

}  // namespace xcadtools
