#include "ZEBSysConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Encodes `bytes`; the failure status as text when the converter refuses.
std::string Encode(const std::string& bytes) {
  char* text = nullptr;
  const HRESULT status = ZEBSysConverter::ConvertToBase64(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
  if (FAILED(status)) return "failed " + std::to_string(status);
  std::string result(text);
  std::free(text);
  return result;
}

struct Decoded {
  HRESULT status;
  std::string bytes;
};

// Decodes `text` by length (which may hold NUL characters) and checks the failure contract.
Decoded Decode(const std::string& text) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(1);
  std::size_t count = 99;
  const HRESULT status = ZEBSysConverter::ConvertFromBase64(text.data(), text.size(), bytes, count);
  if (FAILED(status)) {
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(count, 0u);
    return {status, {}};
  }
  EXPECT_NE(bytes, nullptr);
  Decoded result{status, std::string(reinterpret_cast<char*>(bytes), count)};
  std::free(bytes);
  return result;
}

TEST(Base64Test, Rfc4648Vectors) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff", 2), "+/8="},
      {std::string("\x00\x00\x00", 3), "AAAA"},
      {std::string("\xff\xff\xff", 3), "////"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.bytes), c.text);
    const Decoded decoded = Decode(c.text);
    EXPECT_EQ(decoded.status, S_OK) << c.text;
    EXPECT_EQ(decoded.bytes, c.bytes) << c.text;
  }
}

TEST(Base64Test, NulTerminatedFormReadsTheWholeText) {
  unsigned char* bytes = nullptr;
  std::size_t count = 0;
  ASSERT_EQ(ZEBSysConverter::ConvertFromBase64("Zm9vYmFy", bytes, count), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), count), "foobar");
  std::free(bytes);

  // The empty text is zero bytes in a real buffer.
  ASSERT_EQ(ZEBSysConverter::ConvertFromBase64("", bytes, count), S_OK);
  EXPECT_NE(bytes, nullptr);
  EXPECT_EQ(count, 0u);
  std::free(bytes);
}

TEST(Base64Test, StrictDecodingRefuses) {
  const std::string cases[] = {
      "Zg",                            // missing padding
      "Zg=",                           // length not a multiple of four
      "Zm9vY",                         // length not a multiple of four
      "Zm9vYmFy=",                     // padding beyond the last group
      "Zg==Zg==",                      // padding in the middle
      "Zm=v",                          // padding before the end of the group
      "=m9v",                          // padding first
      "Z===",                          // three padding characters
      "====",                          // padding alone
      "Zh==",                          // non-zero unused bits (one byte)
      "Zm9=",                          // non-zero unused bits (two bytes)
      "Zm9v\n",                        // line break
      "Zm9v\r\nYmFy",                  // line break in the middle
      " Zm9",                          // leading space
      "Zm 9",                          // inner space
      "Zm9v\t",                        // tab
      "Zm9-",                          // URL-safe alphabet
      "Zm9_",                          // URL-safe alphabet
      "Zm9.",                          // punctuation
      std::string("Zm\0v", 4),         // NUL inside the text
      "\xc3\xa9Zm",                    // non-ASCII byte
      std::string(1000, 'A') + "A*AA"  // fault deep in a long text
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(Decode(text).status, E_INVALIDARG) << '"' << text << '"';
  }
}

TEST(Base64Test, RefusesNullArguments) {
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(ZEBSysConverter::ConvertToBase64(nullptr, 1, text), E_POINTER);
  EXPECT_EQ(text, nullptr);
  ASSERT_EQ(ZEBSysConverter::ConvertToBase64(nullptr, 0, text), S_OK);
  EXPECT_STREQ(text, "");
  std::free(text);

  unsigned char* bytes = reinterpret_cast<unsigned char*>(1);
  std::size_t count = 5;
  EXPECT_EQ(ZEBSysConverter::ConvertFromBase64(nullptr, bytes, count), E_POINTER);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ZEBSysConverter::ConvertFromBase64(nullptr, 4, bytes, count), E_POINTER);
}

// Every size class (multiple of three, one or two left over) at many lengths, on random bytes:
// decoding gives the bytes back and re-encoding gives the very same text.
TEST(Base64Test, RoundTripsRandomBytes) {
  std::mt19937 random(20261223);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size < 200; ++size) sizes.push_back(size);
  for (int i = 0; i < 50; ++i) sizes.push_back(random() % 100000);
  for (std::size_t size : sizes) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    const std::string text = Encode(bytes);
    ASSERT_EQ(text.size(), (size + 2) / 3 * 4);
    const Decoded decoded = Decode(text);
    ASSERT_EQ(decoded.status, S_OK) << size;
    ASSERT_EQ(decoded.bytes, bytes) << size;
    ASSERT_EQ(Encode(decoded.bytes), text);
  }
}

}  // namespace
