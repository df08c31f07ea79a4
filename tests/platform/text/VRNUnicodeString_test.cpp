#include "VRNUnicodeString.h"

#include <gtest/gtest.h>

#include "VRNString.h"

namespace {

TEST(VRNUnicodeStringTest, LengthCountsCharactersNotBytes) {
  const struct {
    const char* text;
    int chars;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9t\xC3\xA9", 3},  // été
      {"\xE2\x82\xAC", 1},       // euro sign
      {"\xF0\x9F\x98\x80x", 2},  // emoji + x
      {"\x80\x80", 2},           // stray continuation bytes
      {"\xC3", 1},               // truncated sequence
      // Not well formed: each byte counts as one character.
      {"\xC0\xAF", 2},          // overlong '/'
      {"\xE0\x80\xAF", 3},      // overlong '/' in three bytes
      {"\xF0\x80\x80\xAF", 4},  // overlong '/' in four bytes
      {"\xED\xA0\x80", 3},      // surrogate U+D800
      {"\xED\xBF\xBF", 3},      // surrogate U+DFFF
      {"\xF4\x90\x80\x80", 4},  // U+110000
      {"\xF5\x80\x80\x80", 4},  // lead byte beyond the range
      // The edges that are well formed.
      {"\xE0\xA0\x80", 1},      // U+0800
      {"\xED\x9F\xBF", 1},      // U+D7FF
      {"\xEE\x80\x80", 1},      // U+E000
      {"\xF0\x90\x80\x80", 1},  // U+10000
      {"\xF4\x8F\xBF\xBF", 1},  // U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VRNUnicodeString(c.text).GetLengthInChar(), c.chars) << c.text;
  }
}

TEST(VRNUnicodeStringTest, SubStringWorksInCharacters) {
  const VRNUnicodeString text(
      "\xC3\xA9"
      "abc\xE2\x82\xAC");  // é a b c €
  EXPECT_EQ(text.SubString(0, 1), "\xC3\xA9");
  EXPECT_EQ(text.SubString(1, 3), "abc");
  EXPECT_EQ(text.SubString(4, 10), "\xE2\x82\xAC");
  EXPECT_EQ(text.SubString(2, -1), "bc\xE2\x82\xAC");
  EXPECT_EQ(text.SubString(9, 2), "");
  EXPECT_EQ(text.SubString(0, 0), "");

  // A surrogate is three characters of one byte each.
  const VRNUnicodeString invalid("a\xED\xA0\x80z");
  EXPECT_EQ(invalid.SubString(1, 1), "\xED");
  EXPECT_EQ(invalid.SubString(2, 2), "\xA0\x80");
  EXPECT_EQ(invalid.SubString(4, 1), "z");
}

TEST(VRNUnicodeStringTest, NullNarrowTextIsEmpty) {
  const char* none = nullptr;
  VRNUnicodeString text(none);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(text == none);
  text += none;
  EXPECT_EQ(text, "");
  EXPECT_EQ(VRNString(none), "");
}

TEST(VRNUnicodeStringTest, BuildFromNumFormats) {
  VRNUnicodeString text;
  EXPECT_EQ(text.BuildFromNum(-42, "%d"), "-42");
  EXPECT_EQ(text.BuildFromNum(3.14159, "%.1f"), "3.1");
  EXPECT_EQ(text.BuildFromNum(12.0, "%.1f"), "12.0");
  EXPECT_EQ(text.BuildFromNum(-1.96, "%.1f"), "-2.0");
  EXPECT_EQ(text.BuildFromNum(18446744073709551615ull, "%I64u"), "18446744073709551615");
  // A format that does not suit the value gives the empty text instead of undefined behaviour.
  EXPECT_EQ(text.BuildFromNum(5, "%s"), "");
  EXPECT_EQ(text.BuildFromNum(5, "%d %d"), "");
  EXPECT_EQ(text.BuildFromNum(2.5, "%d"), "");
  EXPECT_EQ(text.BuildFromNum(7, "[%d%%]"), "[7%]");
  // Width and precision are bounded: a field of gigabytes is refused, not built.
  EXPECT_EQ(text.BuildFromNum(7, "%5d"), "    7");
  EXPECT_EQ(text.BuildFromNum(7, "%1024d").Utf8().size(), 1024u);
  EXPECT_EQ(text.BuildFromNum(7, "%1025d"), "");
  EXPECT_EQ(text.BuildFromNum(7, "%2000000000d"), "");
  EXPECT_EQ(text.BuildFromNum(7, "%99999999999999999999999d"), "");
  EXPECT_EQ(text.BuildFromNum(1.5, "%.1024f").Utf8().size(), 1026u);
  EXPECT_EQ(text.BuildFromNum(1.5, "%.2000000000f"), "");
  EXPECT_EQ(text.BuildFromNum(7ull, "%.1025I64u"), "");
}

TEST(VRNUnicodeStringTest, ConvertToUTF8TwoCalls) {
  const VRNUnicodeString text("\xC3\xA9t\xC3\xA9");
  std::size_t length = 0;
  ASSERT_EQ(text.ConvertToUTF8(nullptr, &length), S_OK);
  EXPECT_EQ(length, 5u);
  std::string buffer(length + 1, 'x');
  std::size_t room = buffer.size();
  ASSERT_EQ(text.ConvertToUTF8(buffer.data(), &room), S_OK);
  EXPECT_EQ(room, 5u);
  EXPECT_EQ(buffer[5], '\0');
  EXPECT_EQ(buffer.substr(0, 5), text.Utf8());
  EXPECT_EQ(text.ConvertToUTF8(nullptr, nullptr), E_POINTER);
}

TEST(VRNUnicodeStringTest, OrderAndConcatenation) {
  EXPECT_TRUE(VRNUnicodeString("A") < VRNUnicodeString("B"));
  EXPECT_TRUE(VRNUnicodeString("B") < VRNUnicodeString("a"));
  EXPECT_FALSE(VRNUnicodeString("AB") < VRNUnicodeString("AB"));
  EXPECT_EQ("x" + VRNUnicodeString("y") + "z", "xyz");
  VRNUnicodeString text("a-b-c");
  EXPECT_EQ(text.ReplaceAll("-", "--"), 2);
  EXPECT_EQ(text, "a--b--c");
  EXPECT_EQ(text.ReplaceAll("", "x"), 0);
}

TEST(VRNUnicodeStringTest, StatusConstantsAreNegative32Bit) {
  static_assert(sizeof(HRESULT) == 4);
  EXPECT_LT(E_FAIL, 0);
  EXPECT_LT(E_INVALIDARG, 0);
  EXPECT_LT(VRNZ_E_BADDATA, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
}

}  // namespace
