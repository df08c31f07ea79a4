// diff: two texts compared as tables, by the comparison that the tools and the Python module
// share.
#include <cstdio>
#include <string>
#include <string_view>

#include "Commands.h"
#include "MappingDiff.h"
#include "Text.h"
#include "XCADMappingTable.h"

namespace xcadmap {

int RunDiff(Context& context, const std::string& old_path, const std::string& new_path,
            DiffForm form) {
  XCADMappingTable before;
  if (!LoadTable(context, old_path, before, nullptr)) return kExitError;
  XCADMappingTable after;
  if (!LoadTable(context, new_path, after, nullptr)) return kExitError;

  std::FILE* out = context.out;
  const xcadtools::DiffFormat format = form == DiffForm::kJson   ? xcadtools::DiffFormat::kJson
                                       : form == DiffForm::kText ? xcadtools::DiffFormat::kText
                                                                 : xcadtools::DiffFormat::kSummary;
  const bool quiet = form == DiffForm::kQuiet;
  const bool equal =
      xcadtools::WriteTableDiff(before, after, DisplayName(old_path), DisplayName(new_path), format,
                                [out, quiet](std::string_view piece) {
                                  if (!quiet) std::fwrite(piece.data(), 1, piece.size(), out);
                                });
  return equal ? kExitOk : kExitNegative;
}

}  // namespace xcadmap
