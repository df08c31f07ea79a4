// The table of process switches: how each kind reads its text, the line that reports an ignored
// text, the one size rule, the snapshot that tests install, and the README's copy of the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "XCADProcessSwitches.h"
#include "XCADProcessSwitchesInternal.h"

namespace {

using xcad::system::SwitchId;
using xcad::system::SwitchValue;
using xcad::system::SwitchValues;

// The tests reach the switches by three routes. A local SwitchValues, filled with Set and read
// with Get, shows how one text is read without touching the values in effect. ScopedSwitches puts
// chosen values in effect for the length of a block, and the library's own functions then read
// them, so the object must outlive those calls. The exported table is walked by index up to Count,
// checked against the names the library reads, and turned into the rows the README must hold.
TEST(ProcessSwitchesTest, EachKindReadsItsText) {
  const struct {
    SwitchId id;
    const char* text;  // null: unset
    bool defined;
    std::int64_t number;
    bool ignored;
  } cases[] = {
      // Flags and texts: only definition and text matter.
      {SwitchId::kActivateXCADLogger, nullptr, false, 0, false},
      {SwitchId::kActivateXCADLogger, "", true, 0, false},
      {SwitchId::kActivateXCADLogger, "0", true, 0, false},
      {SwitchId::kDefaultEnv, "B", true, 0, false},
      // Sizes: digits and a binary suffix, from 1 to 2147483647.
      {SwitchId::kMaxTextBytes, nullptr, false, 2147483647, false},
      {SwitchId::kMaxTextBytes, "", true, 2147483647, false},
      {SwitchId::kMaxTextBytes, "2000", true, 2000, false},
      {SwitchId::kMaxTextBytes, "100M", true, 104857600, false},
      {SwitchId::kMaxTextBytes, "64k", true, 65536, false},
      {SwitchId::kMaxTextBytes, "1GiB", true, 1073741824, false},
      {SwitchId::kMaxTextBytes, "1", true, 1, false},
      {SwitchId::kMaxTextBytes, "2147483647", true, 2147483647, false},
      {SwitchId::kMaxTextBytes, "2147483648", true, 2147483647, true},
      {SwitchId::kMaxTextBytes, "2G", true, 2147483647, true},
      {SwitchId::kMaxTextBytes, "0", true, 2147483647, true},
      {SwitchId::kMaxTextBytes, "1e8", true, 2147483647, true},
      {SwitchId::kMaxTextBytes, " 50", true, 2147483647, true},
      {SwitchId::kMaxTextBytes, "-5", true, 2147483647, true},
      // Levels: digits only, from 1 to 12.
      {SwitchId::kCompressionLevel, nullptr, false, 1, false},
      {SwitchId::kCompressionLevel, "12", true, 12, false},
      {SwitchId::kCompressionLevel, "007", true, 7, false},
      {SwitchId::kCompressionLevel, "1K", true, 1, true},
      {SwitchId::kCompressionLevel, "13", true, 1, true},
      {SwitchId::kCompressionLevel, "0", true, 1, true},
      // Lengths: the limit's own reading; a text without a number is ignored.
      {SwitchId::kXCADIDLimit, nullptr, false, 0, false},
      {SwitchId::kXCADIDLimit, " 3 characters", true, 3, false},
      {SwitchId::kXCADIDLimit, "-4", true, 0, false},
      {SwitchId::kXCADIDLimit, "10K", true, 10, false},
      {SwitchId::kXCADIDLimit, "abc", true, 0, true},
      {SwitchId::kCustomDataLimit, "  ", true, 0, true},
  };
  // Number and ignored are checked apart because the number alone can't tell a refused text from a
  // good one. "2G" is 2 * 1073741824 = 2147483648, one above the largest size, so it is ignored
  // and the number stays 2147483647, just as for the accepted text "2147483647".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text != nullptr ? c.text : "(unset)") + " for switch " +
                 std::to_string(static_cast<int>(c.id)));
    // Fresh values for each row keep the text of one case from reaching the next.
    SwitchValues values;
    const SwitchValue& value = values.Set(c.id, c.text).Get(c.id);
    EXPECT_EQ(value.defined, c.defined);
    // The text is kept even when it is ignored. An unset switch also gives an empty text, so only
    // defined tells it from one set to "".
    EXPECT_EQ(value.text, c.text != nullptr ? c.text : "");
    EXPECT_EQ(value.number, c.number);
    EXPECT_EQ(value.ignored, c.ignored);
  }
}

TEST(ProcessSwitchesTest, AnIgnoredTextIsNamedOnOneLine) {
  // The text holds a line feed, a quote, a backslash and a delete character, each of which could
  // break or blur a quoted line.
  const xcad::test::ScopedSwitches switches{{"XCAD_MAX_TEXT_BYTES", "1\n2\"\\\x7f"},
                                            {"XCAD_COMPRESSION_LEVEL", "3"}};
  // Those four characters come out as \x and two upper-case hex digits, while the digits 1 and 2
  // pass unchanged. The report therefore stays on one line and its closing quote can't be
  // mistaken.
  EXPECT_EQ(xcad::system::IgnoredSwitchLine(SwitchId::kMaxTextBytes),
            "XCAD_MAX_TEXT_BYTES=\"1\\x0A2\\x22\\x5C\\x7F\" ignored: not a size from 1 to "
            "2147483647 bytes (digits, then K, M or G); in effect: 2147483647");
  // Claimed once per snapshot, and only for an ignored text.
  EXPECT_TRUE(xcad::system::ClaimIgnoredSwitchReport(SwitchId::kMaxTextBytes));
  EXPECT_FALSE(xcad::system::ClaimIgnoredSwitchReport(SwitchId::kMaxTextBytes));
  // The level "3" lies within 1 to 12, so there is nothing to report and even the first claim is
  // refused.
  EXPECT_FALSE(xcad::system::ClaimIgnoredSwitchReport(SwitchId::kCompressionLevel));
}

TEST(ProcessSwitchesTest, ScopedSwitchesChangeOnlyTheirOwnAndComeBack) {
  const xcad::test::ScopedSwitches outer{{"PLM_DefaultEnv", "A"}, {"QTEST_IN", nullptr}};
  {
    // The inner object names QTEST_IN again but not PLM_DefaultEnv, so "A" must still show through
    // from the outer one.
    const xcad::test::ScopedSwitches inner{{"QTEST_IN", "1"}, {"PLM_privateCustoEnv", "P"}};
    EXPECT_EQ(xcad::system::Switch(SwitchId::kDefaultEnv).text, "A");
    EXPECT_TRUE(xcad::system::IsSwitchDefined(SwitchId::kTestHarness));
    // One name, both of its reads.
    EXPECT_EQ(xcad::system::Switch(SwitchId::kPrivateCustoEnvObjectForm).text, "P");
    EXPECT_EQ(xcad::system::Switch(SwitchId::kPrivateCustoEnvIdentifierForm).text, "P");
  }
  // Leaving the block brings back the outer values, in which QTEST_IN is unset, and not the values
  // from before both objects.
  EXPECT_FALSE(xcad::system::IsSwitchDefined(SwitchId::kTestHarness));
  EXPECT_EQ(xcad::system::Switch(SwitchId::kDefaultEnv).text, "A");
}

TEST(ProcessSwitchesTest, AFlagSetByCallIsKeptInTheValuesInEffect) {
  // Starting from an undefined flag proves that the call below, not the environment, is what
  // defines it.
  const xcad::test::ScopedSwitches switches{{"DONOTUSE_ENABLEXSSGEN", nullptr}};
  xcad::system::SetFlagSwitch(SwitchId::kEnableXSSGen, true);
  EXPECT_TRUE(xcad::system::IsSwitchDefined(SwitchId::kEnableXSSGen));
  EXPECT_TRUE(xcad::system::CurrentSwitchValues().Get(SwitchId::kEnableXSSGen).defined);
  // Clearing the flag makes it undefined again. Storing a text such as "0" would not do, since a
  // flag counts as set whatever its text.
  xcad::system::SetFlagSwitch(SwitchId::kEnableXSSGen, false);
  EXPECT_FALSE(xcad::system::CurrentSwitchValues().Get(SwitchId::kEnableXSSGen).defined);
}

TEST(ProcessSwitchesTest, ParseSizeTakesBinarySuffixes) {
  const struct {
    const char* text;
    bool ok;
    std::uint64_t bytes;
  } cases[] = {
      {"0", true, 0},
      {"1024", true, 1024},
      {"64K", true, 65536},
      {"1M", true, 1 << 20},
      {"1G", true, 1ull << 30},
      {"2GiB", true, 2ull << 30},
      {"3gb", false, 0},
      {"1T", true, 1ull << 40},
      {"", false, 0},
      {"G", false, 0},
      {"-1", false, 0},
      {"1.5G", false, 0},
      {"18446744073709551615", true, UINT64_MAX},
      {"18446744073709551616", false, 0},
      {"17179869184G", false, 0},
  };
  // ParseSize knows only the 64-bit range: "0" passes here although the size switch refuses it.
  // "17179869184G" is 2^34 * 2^30 = 2^64, one more than fits, so it is refused and not wrapped to
  // 0.
  for (const auto& c : cases) {
    std::uint64_t bytes = 7;
    EXPECT_EQ(XCADProcessSwitches::ParseSize(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
  std::uint64_t untouched = 7;
  EXPECT_FALSE(XCADProcessSwitches::ParseSize(nullptr, untouched));
  // "12x" starts with valid digits, so the 7 that remains shows that no partial result is written
  // before the refusal.
  EXPECT_FALSE(XCADProcessSwitches::ParseSize("12x", untouched));
  EXPECT_EQ(untouched, 7u);
}

TEST(ProcessSwitchesTest, TheExportedTableNamesEachVariableOnce) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < XCADProcessSwitches::Count(); ++i) {
    const XCADProcessSwitch* entry = XCADProcessSwitches::Get(i);
    ASSERT_NE(entry, nullptr);
    // The second member of insert's result is false for a name already in the set, which catches
    // duplicates.
    EXPECT_TRUE(names.insert(entry->name).second) << entry->name;
    // Every documented variable is one the library reads.
    SwitchValues values;
    values.Set(entry->name, "1");
    bool read = false;
    // The table gives names and not ids, so every id is searched for one that the name has
    // defined.
    for (int id = 0; id < static_cast<int>(xcad::system::kSwitchCount); ++id) {
      read = read || values.Get(static_cast<SwitchId>(id)).defined;
    }
    EXPECT_TRUE(read) << entry->name;
  }
  EXPECT_EQ(names.size(), xcad::system::kSwitchCount - 1);  // PLM_privateCustoEnv is read twice
  // An index one past the last entry gives null.
  EXPECT_EQ(XCADProcessSwitches::Get(XCADProcessSwitches::Count()), nullptr);
}

// The README's table of switches is the library's table, row for row.
TEST(ProcessSwitchesTest, TheReadmeListsTheTable) {
  std::vector<std::string> expected = {"| Variable | Read | Takes | Unset | Effect |",
                                       "|---|---|---|---|---|"};
  for (std::size_t i = 0; i < XCADProcessSwitches::Count(); ++i) {
    const XCADProcessSwitch* entry = XCADProcessSwitches::Get(i);
    expected.push_back(std::string("| `") + entry->name + "` | " + entry->read + " | " +
                       entry->values + " | " + entry->default_value + " | " + entry->effect + " |");
  }
  const std::string readme = xcad::test::ReadFile(XCAD_README);
  ASSERT_FALSE(readme.empty()) << XCAD_README;
  std::vector<std::string> table;
  // Adding 1 steps over the line feed that the search text starts with. If the heading is absent,
  // npos + 1 wraps to 0 and the scan begins at the top of the README.
  std::istringstream lines(readme.substr(readme.find("\n## Environment switches\n") + 1));
  std::string line;
  bool in_table = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '|') {
      in_table = true;
      table.push_back(line);
    } else if (in_table) {
      // Lines before the table are skipped, and the first line after it without a leading bar ends
      // the scan, so later tables are not collected.
      break;
    }
  }
  // The comparison covers order and exact spacing as well as content. The message, with the full
  // expected table ready to paste, is built only on failure.
  EXPECT_EQ(table, expected) << "the README's switch table differs from the library's; expected:\n"
                             << [&] {
                                  std::string all;
                                  for (const std::string& row : expected) all += row + "\n";
                                  return all;
                                }();
}

}  // namespace
