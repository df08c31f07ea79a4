// Base64 (standard alphabet, "=" padding) with table-driven loops. The encoder turns every
// 12 bits into two characters with one lookup; the decoder looks up each character in a table
// of its 6 bits already shifted into place, so that a group of four characters is four lookups
// or-ed together, and folds the lookups into one error flag: the loop body has no branch, and a
// refused text is detected once, after the loop. On little-endian hosts both loops handle two
// groups per step and write them with one 8-byte store.
#include "ZEBSysConverter.h"

#include "CodecsInternal.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Every 12-bit value as its two alphabet characters: `chars` in text order, `pairs` as a 16-bit
// value whose low byte is the first character.
struct PairTable {
  std::array<char, 2 * 4096> chars{};
  std::array<std::uint16_t, 4096> pairs{};
  constexpr PairTable() {
    for (int value = 0; value < 4096; ++value) {
      chars[2 * value] = kAlphabet[value >> 6];
      chars[2 * value + 1] = kAlphabet[value & 63];
      pairs[value] =
          static_cast<std::uint16_t>(static_cast<unsigned char>(kAlphabet[value >> 6]) |
                                     (static_cast<unsigned char>(kAlphabet[value & 63]) << 8));
    }
  }
};
constexpr PairTable kPairs;

// Bit set by a character outside the alphabet (the padding character included). Decoded groups
// use 24 bits, so the flag survives or-ing any number of lookups together.
constexpr std::uint32_t kInvalid = 0x01000000;

// For each position in a group of four characters, each character's 6 bits placed in the 24-bit
// group so that its low byte is the group's first decoded byte (memory order on little-endian
// hosts; the byte-wise stores below read it the same way on any host).
struct DecodeTables {
  std::array<std::array<std::uint32_t, 256>, 4> at{};
  constexpr DecodeTables() {
    for (auto& table : at) {
      for (auto& value : table) value = kInvalid;
    }
    for (std::uint32_t i = 0; i < 64; ++i) {
      const auto c = static_cast<unsigned char>(kAlphabet[i]);
      at[0][c] = i << 2;                                // byte 0, bits 7..2
      at[1][c] = (i >> 4) | ((i & 0x0F) << 12);         // byte 0 bits 1..0, byte 1 bits 7..4
      at[2][c] = ((i >> 2) << 8) | ((i & 0x03) << 22);  // byte 1 bits 3..0, byte 2 bits 7..6
      at[3][c] = i << 16;                               // byte 2, bits 5..0
    }
  }
};
constexpr DecodeTables kDecode;

// The 24-bit group of four characters, or a value with kInvalid set.
inline std::uint32_t DecodeGroup(const unsigned char* in) {
  return kDecode.at[0][in[0]] | kDecode.at[1][in[1]] | kDecode.at[2][in[2]] | kDecode.at[3][in[3]];
}

inline void PutGroupBytes(unsigned char* out, std::uint32_t group, int count) {
  for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(group >> (8 * i));
}

inline std::uint32_t Load24(const unsigned char* in) {
  return (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
}

inline void PutPair(char* out, std::uint32_t twelve_bits) {
  std::memcpy(out, &kPairs.chars[2 * twelve_bits], 2);
}

}  // namespace

namespace xcad::codecs {

std::size_t Base64Length(std::size_t count) { return (count / 3 + (count % 3 != 0 ? 1 : 0)) * 4; }

std::size_t EncodeBase64(const unsigned char* bytes, std::size_t count, char* out) {
  char* o = out;
  const unsigned char* in = bytes;
  std::size_t left = count;
  if constexpr (kLittleEndian) {
    // Two groups per step from one 8-byte load (its last two bytes belong to the next step).
    for (; left >= 8; left -= 6, in += 6, o += 8) {
      std::uint64_t x = 0;
      for (int i = 0; i < 8; ++i) x = (x << 8) | in[i];
      const std::uint64_t chars = std::uint64_t{kPairs.pairs[(x >> 52) & 0xFFF]} |
                                  (std::uint64_t{kPairs.pairs[(x >> 40) & 0xFFF]} << 16) |
                                  (std::uint64_t{kPairs.pairs[(x >> 28) & 0xFFF]} << 32) |
                                  (std::uint64_t{kPairs.pairs[(x >> 16) & 0xFFF]} << 48);
      std::memcpy(o, &chars, 8);
    }
  }
  for (; left >= 3; left -= 3, in += 3, o += 4) {
    const std::uint32_t v = Load24(in);
    PutPair(o, v >> 12);
    PutPair(o + 2, v & 0xFFF);
  }
  if (left == 1) {
    PutPair(o, std::uint32_t{in[0]} << 4);
    o[2] = kPad;
    o[3] = kPad;
    o += 4;
  } else if (left == 2) {
    const std::uint32_t v = (std::uint32_t{in[0]} << 8) | in[1];  // 16 bits
    PutPair(o, v >> 4);
    o[2] = kAlphabet[(v & 0x0F) << 2];
    o[3] = kPad;
    o += 4;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace xcad::codecs

HRESULT ZEBSysConverter::ConvertToBase64(const unsigned char* bytes, std::size_t count,
                                         char*& text) {
  text = nullptr;
  if (bytes == nullptr && count != 0) return E_POINTER;
  const std::size_t groups = count / 3 + (count % 3 != 0 ? 1 : 0);
  if (groups > (std::numeric_limits<std::size_t>::max() - 1) / 4) return E_OUTOFMEMORY;
  char* out = static_cast<char*>(std::malloc(groups * 4 + 1));
  if (out == nullptr) return E_OUTOFMEMORY;
  out[xcad::codecs::EncodeBase64(bytes, count, out)] = '\0';
  text = out;
  return S_OK;
}

HRESULT ZEBSysConverter::ConvertFromBase64(const char* text, unsigned char*& bytes,
                                           std::size_t& count) {
  if (text == nullptr) {
    bytes = nullptr;
    count = 0;
    return E_POINTER;
  }
  return ConvertFromBase64(text, std::strlen(text), bytes, count);
}

namespace xcad::codecs {

std::size_t DecodedBase64Length(const char* text, std::size_t length) {
  if (length % 4 != 0) return kNotBase64;
  if (length == 0) return 0;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  // Padding may only close the last group: "xxx=" or "xx==". Any other "=" is refused by the
  // tables like any character outside the alphabet.
  const std::size_t padding = in[length - 1] != kPad ? 0 : in[length - 2] == kPad ? 2 : 1;
  return length / 4 * 3 - padding;
}

bool DecodeBase64(const char* text, std::size_t length, unsigned char* out) {
  const std::size_t size = DecodedBase64Length(text, length);
  if (size == kNotBase64) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  const std::size_t padding = length / 4 * 3 - size;
  const std::size_t full_groups = length / 4 - (padding != 0 ? 1 : 0);
  std::uint32_t error = 0;
  unsigned char* o = out;
  std::size_t left = full_groups;
  if constexpr (kLittleEndian) {
    // Two groups per step, written with one 8-byte store whose last two bytes the next step
    // overwrites; at least two more groups follow, so the store stays inside the buffer.
    for (; left >= 4; left -= 2, in += 8, o += 6) {
      const std::uint32_t first = DecodeGroup(in);
      const std::uint32_t second = DecodeGroup(in + 4);
      error |= first | second;
      const std::uint64_t six = std::uint64_t{first} | (std::uint64_t{second} << 24);
      std::memcpy(o, &six, 8);
    }
  }
  for (; left > 0; --left, in += 4, o += 3) {
    const std::uint32_t group = DecodeGroup(in);
    error |= group;
    PutGroupBytes(o, group, 3);
  }
  if (padding != 0) {
    // The unused low bits of the last character must be zero in a canonical text: two bits
    // for "xxx=", four for "xx==".
    const std::uint32_t a = kDecode.at[0][in[0]];
    const std::uint32_t b = kDecode.at[1][in[1]];
    std::uint32_t group = a | b;
    if (padding == 1) {
      const std::uint32_t c = kDecode.at[2][in[2]];
      group |= c | ((c & 0x00FF0000) != 0 ? kInvalid : 0);
    } else {
      group |= (b & 0x0000FF00) != 0 ? kInvalid : 0;
    }
    error |= group;
    PutGroupBytes(o, group, static_cast<int>(3 - padding));
  }
  return (error & kInvalid) == 0;
}

}  // namespace xcad::codecs

HRESULT ZEBSysConverter::ConvertFromBase64(const char* text, std::size_t length,
                                           unsigned char*& bytes, std::size_t& count) {
  bytes = nullptr;
  count = 0;
  if (text == nullptr && length != 0) return E_POINTER;
  const std::size_t size = xcad::codecs::DecodedBase64Length(text, length);
  if (size == xcad::codecs::kNotBase64) return E_INVALIDARG;
  // One byte more than needed, so that the empty text gives a real (non-null) buffer.
  auto* out = static_cast<unsigned char*>(std::malloc(size + 1));
  if (out == nullptr) return E_OUTOFMEMORY;
  if (!xcad::codecs::DecodeBase64(text, length, out)) {
    std::free(out);
    return E_INVALIDARG;
  }
  bytes = out;
  count = size;
  return S_OK;
}
