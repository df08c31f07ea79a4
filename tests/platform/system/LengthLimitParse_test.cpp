#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "XCADProcessSwitchesInternal.h"

namespace {

TEST(LengthLimitParseTest, TextsOfLimitVariables) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* text;
    int limit;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"10", 10},
      {"  \t7", 7},
      {"+5", 5},
      {"12abc", 12},
      {"3 4", 3},
      {"0", 0},
      {"-4", 0},
      {"abc", 0},   // no number: no limit of its own
      {"- 4", 0},   // white space after the sign is not skipped
      {"0x10", 0},  // base 10 only: reads 0
      {"2147483647", kMax},
      {"2147483648", kMax},            // clamps: still limits
      {"99999999999999999999", kMax},  // far beyond 64 bits too
      {"-99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xcad::system::ParseLengthLimit(c.text), c.limit)
        << (c.text != nullptr ? c.text : "(null)");
  }
}

}  // namespace
