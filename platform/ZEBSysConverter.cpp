// Base64 (standard alphabet, "=" padding) with table-driven loops: the encoder emits two
// characters per lookup from a table of all 12-bit values, the decoder looks up four characters
// per group and folds every lookup into one error flag, so that the loop body has no branch and
// a refused text is detected once, after the loop.
#include "ZEBSysConverter.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

// Every 12-bit value as its two alphabet characters, in text order.
struct PairTable {
  std::array<char, 2 * 4096> chars{};
  constexpr PairTable() {
    for (int value = 0; value < 4096; ++value) {
      chars[2 * value] = kAlphabet[value >> 6];
      chars[2 * value + 1] = kAlphabet[value & 63];
    }
  }
};
constexpr PairTable kPairs;

// Marks a character outside the alphabet (the padding character included); alphabet values are
// below 64, so or-ing this bit into the error flag survives any later lookup.
constexpr std::uint8_t kInvalid = 0x80;

struct DecodeTable {
  std::array<std::uint8_t, 256> values{};
  constexpr DecodeTable() {
    for (auto& value : values) value = kInvalid;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  }
};
constexpr DecodeTable kDecode;

inline void PutPair(char* out, std::uint32_t twelve_bits) {
  std::memcpy(out, &kPairs.chars[2 * twelve_bits], 2);
}

}  // namespace

HRESULT ZEBSysConverter::ConvertToBase64(const unsigned char* bytes, std::size_t count,
                                         char*& text) {
  text = nullptr;
  if (bytes == nullptr && count != 0) return E_POINTER;
  const std::size_t groups = count / 3 + (count % 3 != 0 ? 1 : 0);
  if (groups > (std::numeric_limits<std::size_t>::max() - 1) / 4) return E_OUTOFMEMORY;
  char* out = static_cast<char*>(std::malloc(groups * 4 + 1));
  if (out == nullptr) return E_OUTOFMEMORY;

  char* o = out;
  const unsigned char* in = bytes;
  for (std::size_t left = count; left >= 3; left -= 3, in += 3, o += 4) {
    const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    PutPair(o, v >> 12);
    PutPair(o + 2, v & 0xFFF);
  }
  switch (count % 3) {
    case 1: {
      const std::uint32_t v = std::uint32_t{in[0]} << 16;
      PutPair(o, v >> 12);
      o[2] = kPad;
      o[3] = kPad;
      o += 4;
      break;
    }
    case 2: {
      const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8);
      PutPair(o, v >> 12);
      o[2] = kAlphabet[(v >> 6) & 63];
      o[3] = kPad;
      o += 4;
      break;
    }
    default:
      break;
  }
  *o = '\0';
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

HRESULT ZEBSysConverter::ConvertFromBase64(const char* text, std::size_t length,
                                           unsigned char*& bytes, std::size_t& count) {
  bytes = nullptr;
  count = 0;
  if (text == nullptr && length != 0) return E_POINTER;
  if (length % 4 != 0) return E_INVALIDARG;

  const auto* in = reinterpret_cast<const unsigned char*>(text);
  // Padding may only close the last group: "xxx=" or "xx==". Any other "=" is refused by the
  // table like any character outside the alphabet.
  std::size_t padding = 0;
  if (length != 0 && in[length - 1] == kPad) padding = in[length - 2] == kPad ? 2 : 1;
  const std::size_t full_groups = length / 4 - (padding != 0 ? 1 : 0);
  const std::size_t size = full_groups * 3 + (padding == 0 ? 0 : 3 - padding);

  // One byte more than needed, so that the empty text gives a real (non-null) buffer.
  auto* out = static_cast<unsigned char*>(std::malloc(size + 1));
  if (out == nullptr) return E_OUTOFMEMORY;

  const auto& table = kDecode.values;
  std::uint32_t error = 0;
  unsigned char* o = out;
  for (std::size_t g = 0; g < full_groups; ++g, in += 4, o += 3) {
    const std::uint32_t a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
    error |= a | b | c | d;
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    o[0] = static_cast<unsigned char>(v >> 16);
    o[1] = static_cast<unsigned char>(v >> 8);
    o[2] = static_cast<unsigned char>(v);
  }
  if (padding == 1) {
    const std::uint32_t a = table[in[0]], b = table[in[1]], c = table[in[2]];
    // The last character's two low bits carry nothing: a canonical text leaves them zero.
    error |= a | b | c | ((c & 0x03) != 0 ? kInvalid : 0);
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6);
    o[0] = static_cast<unsigned char>(v >> 16);
    o[1] = static_cast<unsigned char>(v >> 8);
  } else if (padding == 2) {
    const std::uint32_t a = table[in[0]], b = table[in[1]];
    error |= a | b | ((b & 0x0F) != 0 ? kInvalid : 0);
    const std::uint32_t v = (a << 18) | (b << 12);
    o[0] = static_cast<unsigned char>(v >> 16);
  }
  if ((error & kInvalid) != 0) {
    std::free(out);
    return E_INVALIDARG;
  }
  bytes = out;
  count = size;
  return S_OK;
}
