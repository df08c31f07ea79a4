// The host-specific halves of the digest and compression services. Each backend folder
// (platform/backend/<host>/) implements them on the host's own libraries; only plain C++ types
// cross this boundary, so that the backend may include its system headers without meeting the
// platform layer's declarations, and the platform layer never sees the host libraries.
#pragma once

#include <cstddef>

namespace xcad::backend {

/// Size in bytes of a SHA-256 digest.
inline constexpr std::size_t kSha256Size = 32;

/// Writes the SHA-256 digest of `length` bytes at `data` into `out`. `data` may be null when
/// `length` is 0. Returns false when the host's digest service is unavailable or fails. Safe to
/// call from any thread: each thread keeps its own digest context.
bool Sha256(const void* data, std::size_t length, unsigned char out[kSha256Size]);

/// Outcome of a zlib-format compression or decompression.
enum class ZlibResult {
  kOk,
  kInsufficientSpace,  // the destination is too small for the result
  kBadData,            // damaged or truncated stream, wrong checksum, or bytes after the stream
  kOutOfMemory,        // the (de)compressor's working state could not be allocated
};

/// Lowest and highest compression levels that ZlibCompress accepts.
inline constexpr int kZlibMinLevel = 0;
inline constexpr int kZlibMaxLevel = 12;

/// The largest size of the zlib stream of any `length` input bytes, at any level.
std::size_t ZlibCompressBound(std::size_t length);

/// Compresses `source_length` bytes at `source` into one zlib stream (RFC 1950) at `level`
/// (kZlibMinLevel to kZlibMaxLevel; others are clamped to that range) in the `capacity` bytes at
/// `destination`; on success
/// `*written` holds the stream's size. Pointers may be null when their size is 0. Each thread
/// keeps its own compressor per level.
ZlibResult ZlibCompress(int level, const void* source, std::size_t source_length, void* destination,
                        std::size_t capacity, std::size_t* written);

/// Decompresses the zlib stream of exactly `source_length` bytes at `source` into the
/// `capacity` bytes at `destination`; on success `*written` holds the decompressed size. Bytes
/// after the end of the stream make the input bad data. Each thread keeps its own decompressor.
ZlibResult ZlibUncompress(const void* source, std::size_t source_length, void* destination,
                          std::size_t capacity, std::size_t* written);

/// A zlib stream (RFC 1950) made piece by piece, so that its input need not be held whole.
/// Opaque; each backend defines it.
struct ZlibDeflater;

/// A compressor at `level` (clamped as ZlibCompress clamps it); null when this host makes no
/// stream of that level piece by piece, or its working state cannot be allocated: the caller
/// then compresses the whole input with ZlibCompress.
ZlibDeflater* ZlibDeflaterOpen(int level);

/// Compresses the `source_length` bytes at `source`, the next of the stream's input (which
/// need not outlive the call), into the `capacity` bytes at `destination` from `*written` on,
/// moving `*written` past what it wrote; with `last`, the input ends there and the stream is
/// ended. kInsufficientSpace when the destination fills up; the compressor is then of no more
/// use.
ZlibResult ZlibDeflaterWrite(ZlibDeflater* deflater, const void* source, std::size_t source_length,
                             bool last, void* destination, std::size_t capacity,
                             std::size_t* written);

/// Frees a compressor (null is allowed).
void ZlibDeflaterClose(ZlibDeflater* deflater);

/// A zlib stream (RFC 1950) decompressed piece by piece, so that its output need not be held
/// whole: the same format and checks as ZlibUncompress (header, checksum, nothing after the
/// stream). Opaque; each backend defines it.
struct ZlibInflater;

/// A decompressor over the `source_length` bytes at `source`, which must outlive it; null when
/// its working state cannot be allocated.
ZlibInflater* ZlibInflaterOpen(const void* source, std::size_t source_length);

/// Decompresses the next bytes of the stream into the `capacity` bytes at `destination` (at
/// least 1): `*written` bytes, and `*finished` once the stream has ended and proved whole, after
/// which every call writes nothing. kBadData when the stream is damaged or cut short (the
/// bytes written before stay valid), and from then on.
ZlibResult ZlibInflaterRead(ZlibInflater* inflater, void* destination, std::size_t capacity,
                            std::size_t* written, bool* finished);

/// Frees a decompressor (null is allowed).
void ZlibInflaterClose(ZlibInflater* inflater);

}  // namespace xcad::backend
