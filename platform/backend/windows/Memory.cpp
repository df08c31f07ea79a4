// Memory hints on Windows: large pages need a privilege that processes do not hold by default,
// so buffers are left as the heap gives them.
#include "PlatformBackendInternal.h"

namespace xcad::backend {

void AdviseLargeBuffer(void*, std::size_t) {}

}  // namespace xcad::backend
