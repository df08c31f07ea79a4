// stamp: the map form of the stamp computation, on string parameters of the knowledge layer.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "MappingInput.h"
#include "StringStamp.h"

namespace xcadmap {

int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters) {
  std::vector<xcadtools::StringParameter> values;
  values.reserve(parameters.size());
  for (const StampParameter& parameter : parameters) {
    values.emplace_back(parameter.name,
                        parameter.set ? std::optional<std::string>(parameter.value) : std::nullopt);
  }
  std::string stamp;
  std::string error;
  const HRESULT status = xcadtools::ComputeStringStamp(values, stamp, error);
  if (FAILED(status)) {
    std::fprintf(stderr, "xcadmap: stamp: %s: %s\n", error.c_str(), StatusText(status).c_str());
    return kExitError;
  }
  std::fwrite(stamp.data(), 1, stamp.size(), context.out);
  std::fputc('\n', context.out);
  return kExitOk;
}

}  // namespace xcadmap
