// The codecs' allocation-free paths, for the library's own hot loops: Base64 into a buffer the
// caller holds, and the Base64 text of a SHA-256 digest (what every synchronization stamp is)
// without a heap allocation. The exported converters are built on the same code.
#pragma once

#include <cstddef>

namespace xcad::codecs {

/// Characters of the Base64 text of `count` bytes (padding included, no NUL).
std::size_t Base64Length(std::size_t count);

/// Writes the Base64 text of `count` bytes at `bytes` (null only when `count` is 0) into `out`,
/// which holds at least Base64Length(count) characters; returns that length. No NUL is written.
std::size_t EncodeBase64(const unsigned char* bytes, std::size_t count, char* out);

/// What DecodedBase64Length answers for a text that cannot be Base64.
inline constexpr std::size_t kNotBase64 = static_cast<std::size_t>(-1);

/// Bytes that the Base64 text of `length` characters at `text` decodes to (read from its
/// padding), or kNotBase64 when its length is not a multiple of four.
std::size_t DecodedBase64Length(const char* text, std::size_t length);

/// Decodes the canonical Base64 text of `length` characters at `text` (the standard alphabet,
/// "=" padding, unused bits zero) into `out`, which holds at least DecodedBase64Length bytes;
/// false when the text is not such Base64 (`out` then holds nothing of use).
bool DecodeBase64(const char* text, std::size_t length, unsigned char* out);

/// Characters of the Base64 text of a SHA-256 digest.
inline constexpr std::size_t kDigestBase64Length = 44;

/// Writes the Base64 text of the SHA-256 digest of `length` bytes at `data` into `out` (44
/// characters, no NUL). False when the host's digest service fails.
bool DigestBase64(const void* data, std::size_t length, char out[kDigestBase64Length]);

}  // namespace xcad::codecs
