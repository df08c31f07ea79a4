/*
 * Holds the JSON string escaping and the compact writer to exact expected texts. Reference builds
 * the quoted form one byte at a time, plainly enough to be checked by reading, and the first two
 * tests compare Quote with it. The last test joins writer pieces into one object and takes part of
 * the output back on the way.
 */
#include "JsonTextInternal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Byte by byte, the escapes the writers promise.
std::string Reference(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

TEST(JsonTextTest, EscapesEveryByteAsTheReference) {
  // Every byte value, alone and at every place of texts that span one to three words, so that
  // the word-at-a-time scan meets it at each position of a word and in the tail.
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t length = 1; length <= 24; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(xcad::json::Quote(text), Reference(text)) << byte << " at " << at;
      }
    }
  }
}

TEST(JsonTextTest, RunsOfEscapesAndNonAscii) {
  const std::string cases[] = {
      "",
      "plain text longer than one word of eight bytes",
      std::string(40, '"'),
      std::string("\0\0\0\0\0\0\0\0\0", 9),
      "\x1f\x20\x21\"\\\x7f",
      "mixed \"quoted\" \\ and \t tabbed\nlines\r\n",
      "caf\xc3\xa9 \xe2\x82\xac",
  };
  for (const std::string& text : cases) EXPECT_EQ(xcad::json::Quote(text), Reference(text));

  std::string out;
  // The answer tells whether the text held a byte outside ASCII. A byte that is not valid UTF-8,
  // such as 0xFF, counts too.
  EXPECT_FALSE(xcad::json::AppendEscaped("only ASCII, though longer than a word", out));
  EXPECT_TRUE(xcad::json::AppendEscaped("ASCII first, then caf\xc3\xa9", out));
  EXPECT_TRUE(xcad::json::AppendEscaped("\xff", out));
}

TEST(JsonTextTest, CompactWriterPieces) {
  xcad::json::CompactWriter writer;
  writer.Raw("{\"n\":");
  // Written as a difference because 2147483648 does not fit an int, so a plain literal would have
  // a wider type.
  writer.Int(-2147483647 - 1);
  writer.Raw(",\"b\":");
  writer.Bool(true);
  writer.Raw(',');
  const std::size_t mark = writer.Size();
  writer.String("dropped");
  // Cutting back to the mark removes the dropped string together with its quotes.
  writer.Truncate(mark);
  writer.String("k\"");
  writer.Raw(":");
  // The largest unsigned 64-bit value would print as -1 if it went through a signed type.
  writer.Int(18446744073709551615ull);
  writer.Raw('}');
  EXPECT_EQ(writer.Take(), "{\"n\":-2147483648,\"b\":true,\"k\\\"\":18446744073709551615}");
}

}  // namespace
