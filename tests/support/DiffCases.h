// The table of comparison cases in tests/data/diff/cases.txt, which the library's comparison,
// xcadmap's outputs and its report are all checked against.
#pragma once

#include <string>
#include <vector>

namespace xcad::test {

/// One case: two mapping texts, the changes expected as "OBJECT.KIND" (one per change, sorted),
/// the changed fields (one per changed field of a change, sorted) and lines the text output
/// holds.
struct DiffCase {
  std::string name;
  std::string old_path;
  std::string new_path;
  std::vector<std::string> kinds;
  std::vector<std::string> fields;
  std::vector<std::string> text;
};

/// The cases, with full paths; empty when the file cannot be read.
std::vector<DiffCase> ReadDiffCases();

}  // namespace xcad::test
