#include "Commands.h"
namespace xcadmap {
int RunReport(Context&, const std::vector<std::string>&, const std::string&) { return kExitError; }
}  // namespace xcadmap
