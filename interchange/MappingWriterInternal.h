// The mapping writer's JSON step alone, for the envelope-free uses of the library (benchmarks,
// tools): the compact JSON text of a table.
#pragma once

#include <string>

class XCADMappingTable;

namespace xcad::interchange {

/// The compact JSON text of `table` with "version" `version`, as TranslateToString wraps it.
std::string WriteTableJson(XCADMappingTable& table, int version);

}  // namespace xcad::interchange
