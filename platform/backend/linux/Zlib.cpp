// zlib-format streams (RFC 1950) on libdeflate. libdeflate works on whole buffers, which is how
// the platform compressor is called: the caller always holds the complete input and an output
// buffer of known size. Its compressors and decompressors are costly to allocate (the compressor
// holds its match-finder tables), so each thread keeps one decompressor and one compressor per
// level it has used.
#include <libdeflate.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "BackendCodecsInternal.h"

namespace xcad::backend {
namespace {

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// This thread's compressor for `level`, created on first use; null when it cannot be allocated
// (a later call tries again).
libdeflate_compressor* ThreadCompressor(int level) {
  thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>,
                          kZlibMaxLevel - kZlibMinLevel + 1>
      compressors;
  auto& slot = compressors[static_cast<std::size_t>(level - kZlibMinLevel)];
  if (!slot) slot.reset(libdeflate_alloc_compressor(level));
  return slot.get();
}

// This thread's decompressor, created on first use; null when it cannot be allocated.
libdeflate_decompressor* ThreadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor;
  if (!decompressor) decompressor.reset(libdeflate_alloc_decompressor());
  return decompressor.get();
}

// libdeflate is handed a real address even for empty buffers.
unsigned char g_empty[1];

// Extra room for telling a truncated stream from a full destination (see below). The decoder
// reads past the end of a truncated input as zero bits for a few bytes before it gives up; what
// it decodes from them is at most a few dozen matches.
constexpr std::size_t kTruncationMargin = 64 * 1024;

// The destination filled up. When the caller's buffer has exactly the size of the original data,
// as it usually has, a truncated stream fills it too: the decoder turns the missing bytes into
// output before it notices the end of the input. Decoding once more into a slightly larger
// scratch buffer tells the two apart, and costs nothing on the paths that succeed.
ZlibResult ConfirmInsufficientSpace(libdeflate_decompressor* decompressor, const void* source,
                                    std::size_t source_length, std::size_t capacity) {
  if (capacity > std::numeric_limits<std::size_t>::max() - kTruncationMargin) {
    return ZlibResult::kInsufficientSpace;
  }
  const std::size_t scratch_size = capacity + kTruncationMargin;
  const std::unique_ptr<void, decltype(&std::free)> scratch(std::malloc(scratch_size), &std::free);
  if (!scratch) return ZlibResult::kInsufficientSpace;
  std::size_t produced = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      decompressor, source, source_length, scratch.get(), scratch_size, nullptr, &produced);
  return result == LIBDEFLATE_BAD_DATA ? ZlibResult::kBadData : ZlibResult::kInsufficientSpace;
}

}  // namespace

std::size_t ZlibCompressBound(std::size_t length) {
  return libdeflate_zlib_compress_bound(nullptr, length);
}

ZlibResult ZlibCompress(int level, const void* source, std::size_t source_length, void* destination,
                        std::size_t capacity, std::size_t* written) {
  if (level < kZlibMinLevel) level = kZlibMinLevel;
  if (level > kZlibMaxLevel) level = kZlibMaxLevel;
  libdeflate_compressor* compressor = ThreadCompressor(level);
  if (compressor == nullptr) return ZlibResult::kOutOfMemory;
  if (source == nullptr) source = g_empty;
  if (destination == nullptr) destination = g_empty, capacity = 0;
  // 0 means the stream did not fit in `capacity` bytes.
  std::size_t size =
      libdeflate_zlib_compress(compressor, source, source_length, destination, capacity);
  if (size == 0) {
    // The compressor wants a few bytes of room past the end of the stream, so a destination of
    // exactly the stream's size is refused. Compressing into a scratch buffer of the bound's size
    // settles whether the stream really is too large.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, source_length);
    if (capacity >= bound) return ZlibResult::kInsufficientSpace;
    const std::unique_ptr<unsigned char, decltype(&std::free)> scratch(
        static_cast<unsigned char*>(std::malloc(bound)), &std::free);
    if (!scratch) return ZlibResult::kOutOfMemory;
    size = libdeflate_zlib_compress(compressor, source, source_length, scratch.get(), bound);
    if (size == 0 || size > capacity) return ZlibResult::kInsufficientSpace;
    std::memcpy(destination, scratch.get(), size);
  }
  *written = size;
  return ZlibResult::kOk;
}

ZlibResult ZlibUncompress(const void* source, std::size_t source_length, void* destination,
                          std::size_t capacity, std::size_t* written) {
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  if (decompressor == nullptr) return ZlibResult::kOutOfMemory;
  if (source == nullptr) source = g_empty, source_length = 0;
  if (destination == nullptr) destination = g_empty, capacity = 0;
  std::size_t consumed = 0;
  std::size_t produced = 0;
  switch (libdeflate_zlib_decompress_ex(decompressor, source, source_length, destination, capacity,
                                        &consumed, &produced)) {
    case LIBDEFLATE_SUCCESS:
      // A stream followed by anything else is not the stream the caller stored.
      if (consumed != source_length) return ZlibResult::kBadData;
      *written = produced;
      return ZlibResult::kOk;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      return ConfirmInsufficientSpace(decompressor, source, source_length, capacity);
    case LIBDEFLATE_BAD_DATA:
    case LIBDEFLATE_SHORT_OUTPUT:
    default:
      return ZlibResult::kBadData;
  }
}

}  // namespace xcad::backend
