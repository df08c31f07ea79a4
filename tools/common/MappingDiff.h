// Comparing two mapping tables: the differences that `xcadmap diff` prints and that the Python
// module's diff returns, written as lines of text or as one JSON object.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class XCADMappingTable;

namespace xcadtools {

/// Receives the written output, piece by piece, in order.
using DiffOutput = std::function<void(std::string_view)>;

/// How the differences are written.
enum class DiffFormat {
  /// One line per difference ("+ ", "- ", "~ "), then a summary line.
  kText,
  /// One JSON object: "old", "new", "versions", "differences", "summary", "equal".
  kJson,
  /// The summary lines of kText alone, without a line per difference.
  kSummary,
};

/// Compares `before` with `after` and writes the differences to `out` as they are found.
///
/// References are matched by XCAD identifier, instances by XCAD identifier within their matched
/// reference; the first of two entries with one identifier is the one matched, as the table's
/// lookups do. A reference or instance is added, removed, or changed in the fields TesmoId,
/// RefId (instances), IsLocal, XCADSynchroStamp (bare), XSSVersion and CustomData. The format
/// versions are written but are no difference of the tables. `old_name` and `new_name` name the
/// two sides in the JSON object. Returns true when the tables are equal. Never throws but what
/// `out` throws.
bool WriteTableDiff(XCADMappingTable& before, XCADMappingTable& after, const std::string& old_name,
                    const std::string& new_name, DiffFormat format, const DiffOutput& out);

}  // namespace xcadtools
