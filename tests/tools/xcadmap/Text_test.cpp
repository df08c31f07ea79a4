#include "Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace xcadmap {
namespace {

TEST(XcadmapText, QuoteNameQuotesOnlyNamesWithControlCharacters) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"plain.json", "plain.json"},
      {"dir with space/\xc3\xa9t\xc3\xa9.json", "dir with space/\xc3\xa9t\xc3\xa9.json"},
      {"C:\\dir\\a\"b.json", "C:\\dir\\a\"b.json"},
      {"line\nbreak.json", "\"line\\nbreak.json\""},
      {"tab\there", "\"tab\\there\""},
      {"\x1b[31mred", "\"\\033[31mred\""},
      {"del\x7f", "\"del\\177\""},
      {"quote\"and\\back\n", "\"quote\\\"and\\\\back\\n\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteName(c.name), c.shown) << c.name;
  EXPECT_EQ(DisplayName("-"), "standard input");
}

TEST(XcadmapText, JsonQuoteEscapesWhatJsonRequires) {
  EXPECT_EQ(JsonQuote("a\"b\\c\n\t\x01\xc3\xa9<&>"), "\"a\\\"b\\\\c\\n\\t\\u0001\xc3\xa9<&>\"");
  EXPECT_EQ(JsonQuote(std::string("nul\0end", 7)), "\"nul\\u0000end\"");
}

TEST(XcadmapText, NearestFindsLikelyTypos) {
  const std::vector<std::string> commands = {"show", "check", "find", "pack", "unpack", "diff"};
  EXPECT_EQ(Nearest("shwo", commands), "show");
  EXPECT_EQ(Nearest("chekc", commands), "check");
  EXPECT_EQ(Nearest("unpak", commands), "unpack");
  EXPECT_EQ(Nearest("dif", commands), "diff");
  EXPECT_EQ(Nearest("frobnicate", commands), "");
  EXPECT_EQ(Nearest("--jsno", {"--json", "--stat", "--quiet"}), "--json");
}

TEST(XcadmapText, FormatSizeForPeople) {
  EXPECT_EQ(FormatSize(1), "1 byte");
  EXPECT_EQ(FormatSize(512), "512 bytes");
  EXPECT_EQ(FormatSize(1536), "1.5 KiB");
  EXPECT_EQ(FormatSize(1ull << 30), "1 GiB");
}

}  // namespace
}  // namespace xcadmap
