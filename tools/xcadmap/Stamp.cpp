// stamp: the map form of the stamp computation, on string parameters of the knowledge layer.
#include <cstdio>

#include "Commands.h"
#include "MappingInput.h"

namespace xcadmap {

int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters) {
  (void)context;
  (void)parameters;
  std::fprintf(stderr, "xcadmap: stamp: parameters are not available yet\n");
  return kExitError;
}

}  // namespace xcadmap
