// diff: two texts compared as tables, by the comparison that the tools and the Python module
// share.
#include <cstdio>
#include <string>
#include <string_view>

#include "Commands.h"
#include "MappingDiff.h"
#include "XCADMappingTable.h"

namespace xcadmap {

int RunDiff(Context& context, const std::string& old_path, const std::string& new_path, bool json) {
  XCADMappingTable before;
  if (!LoadTable(old_path, before, nullptr)) return kExitError;
  XCADMappingTable after;
  if (!LoadTable(new_path, after, nullptr)) return kExitError;

  std::FILE* out = context.out;
  const bool equal = xcadtools::WriteTableDiff(
      before, after, DisplayName(old_path), DisplayName(new_path),
      json ? xcadtools::DiffFormat::kJson : xcadtools::DiffFormat::kText,
      [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
  return equal ? kExitOk : kExitNegative;
}

}  // namespace xcadmap
