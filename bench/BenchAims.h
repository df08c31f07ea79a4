// The aims that a benchmark run missed, so that the program's exit status tells (bench/main.cpp).
#pragma once

#include <string>
#include <vector>

namespace xcad::bench {

/// Names of the aims missed so far in this run.
inline std::vector<std::string>& MissedAims() {
  static std::vector<std::string> missed;
  return missed;
}

}  // namespace xcad::bench
