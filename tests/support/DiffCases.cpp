/*
 * Parses the line-based case table into DiffCase records: a "case" line opens a record, and the
 * "kinds", "fields" and "text" lines after it add to the most recent one. Kinds and fields come
 * out sorted, text lines stay in file order.
 */
#include "DiffCases.h"

#include <algorithm>
#include <sstream>

#include "TestSupport.h"

namespace xcad::test {

std::vector<DiffCase> ReadDiffCases() {
  const std::string folder = TestDataDir() + "/diff/";
  std::vector<DiffCase> cases;
  for (const std::string& line : SplitLines(ReadFile(folder + "cases.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::istringstream items(rest);
    std::string item;
    if (word == "case") {
      DiffCase c;
      items >> c.name >> c.old_path >> c.new_path;
      c.old_path = folder + c.old_path;
      c.new_path = folder + c.new_path;
      cases.push_back(c);
    } else if (cases.empty()) {
      // A detail line ahead of the first "case" has no record to join; without this branch,
      // cases.back() would run on an empty vector.
      continue;
    } else if (word == "kinds") {
      while (items >> item) cases.back().kinds.push_back(item);
      std::sort(cases.back().kinds.begin(), cases.back().kinds.end());
    } else if (word == "fields") {
      while (items >> item) cases.back().fields.push_back(item);
      std::sort(cases.back().fields.begin(), cases.back().fields.end());
    } else if (word == "text") {
      cases.back().text.push_back(rest);
    }
  }
  return cases;
}

}  // namespace xcad::test
