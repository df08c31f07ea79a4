// zlib-format streams (RFC 1950) on libdeflate, and on ISA-L for the fastest level. The platform
// compressor's calls work on whole buffers: the caller holds the complete input and an output
// buffer of known size. The streaming inflater (ZlibInflater*), which hands a text out piece by
// piece, is ISA-L's. Level 1 is ISA-L's level 1: on mapping
// texts it deflates five times faster than libdeflate's level 1 for a stream of the same size
// (the interchange benchmark's deflate curve); the other levels are libdeflate's. Compressors
// and decompressors are costly to allocate (they hold match-finder tables), so each thread keeps
// one decompressor, one ISA-L level buffer and one libdeflate compressor per level it has used.
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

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

// This thread's working memory for ISA-L's level 1, allocated on first use; null when it cannot
// be allocated.
std::uint8_t* ThreadIsalLevelBuffer() {
  thread_local std::unique_ptr<std::uint8_t[]> buffer;
  if (!buffer) buffer.reset(new (std::nothrow) std::uint8_t[ISAL_DEF_LVL1_DEFAULT]);
  return buffer.get();
}

// ISA-L's level 1 with its working memory of ISAL_DEF_LVL1_DEFAULT bytes, writing a zlib
// stream (header and trailer).
void SetLevelOne(isal_zstream& stream, std::uint8_t* level_buffer) {
  stream.level = 1;
  stream.level_buf = level_buffer;
  stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
  stream.gzip_flag = IGZIP_ZLIB;
  stream.flush = NO_FLUSH;
}

// Level 1 on ISA-L: one stateless call over the whole input, with the zlib header and trailer.
ZlibResult IsalCompress(const void* source, std::size_t source_length, void* destination,
                        std::size_t capacity, std::size_t* written) {
  // ISA-L counts in 32 bits.
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (source_length > kMax) return ZlibResult::kInsufficientSpace;
  std::uint8_t* level_buffer = ThreadIsalLevelBuffer();
  if (level_buffer == nullptr) return ZlibResult::kOutOfMemory;
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  SetLevelOne(stream, level_buffer);
  stream.end_of_stream = 1;
  stream.next_in = static_cast<std::uint8_t*>(const_cast<void*>(source));
  stream.avail_in = static_cast<std::uint32_t>(source_length);
  stream.next_out = static_cast<std::uint8_t*>(destination);
  stream.avail_out = static_cast<std::uint32_t>(std::min(capacity, kMax));
  switch (isal_deflate_stateless(&stream)) {
    case COMP_OK:
      *written = stream.total_out;
      return ZlibResult::kOk;
    case STATELESS_OVERFLOW:
      return ZlibResult::kInsufficientSpace;
    default:
      return ZlibResult::kOutOfMemory;
  }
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
  // ISA-L's stateless deflate may fall back to stored blocks, which libdeflate's bound covers;
  // its own header, trailer and block overheads are covered by the margin.
  return libdeflate_zlib_compress_bound(nullptr, length) + length / 16384 * 8 + 64;
}

// One compression at `level` into `capacity` bytes; 0 when the stream did not fit.
std::size_t CompressOnce(int level, const void* source, std::size_t source_length,
                         void* destination, std::size_t capacity, ZlibResult& result) {
  result = ZlibResult::kOk;
  if (level == 1) {
    std::size_t size = 0;
    result = IsalCompress(source, source_length, destination, capacity, &size);
    if (result == ZlibResult::kInsufficientSpace) result = ZlibResult::kOk;
    return result == ZlibResult::kOk ? size : 0;
  }
  libdeflate_compressor* compressor = ThreadCompressor(level);
  if (compressor == nullptr) {
    result = ZlibResult::kOutOfMemory;
    return 0;
  }
  return libdeflate_zlib_compress(compressor, source, source_length, destination, capacity);
}

ZlibResult ZlibCompress(int level, const void* source, std::size_t source_length, void* destination,
                        std::size_t capacity, std::size_t* written) {
  if (level < kZlibMinLevel) level = kZlibMinLevel;
  if (level > kZlibMaxLevel) level = kZlibMaxLevel;
  if (source == nullptr) source = g_empty;
  if (destination == nullptr) destination = g_empty, capacity = 0;
  ZlibResult result = ZlibResult::kOk;
  std::size_t size = CompressOnce(level, source, source_length, destination, capacity, result);
  if (result != ZlibResult::kOk) return result;
  if (size == 0) {
    // The compressors want a few bytes of room past the end of the stream, so a destination of
    // exactly the stream's size is refused. Compressing into a scratch buffer of the bound's size
    // settles whether the stream really is too large.
    const std::size_t bound = ZlibCompressBound(source_length);
    if (capacity >= bound) return ZlibResult::kInsufficientSpace;
    const std::unique_ptr<unsigned char, decltype(&std::free)> scratch(
        static_cast<unsigned char*>(std::malloc(bound)), &std::free);
    if (!scratch) return ZlibResult::kOutOfMemory;
    size = CompressOnce(level, source, source_length, scratch.get(), bound, result);
    if (result != ZlibResult::kOk) return result;
    if (size == 0 || size > capacity) return ZlibResult::kInsufficientSpace;
    std::memcpy(destination, scratch.get(), size);
  }
  *written = size;
  return ZlibResult::kOk;
}

// Piece by piece, only ISA-L's level 1 streams (libdeflate compresses whole buffers). ISA-L
// keeps the window of the stream in its own state, so a piece's bytes may be reused as soon as
// the call returns.
struct ZlibDeflater {
  isal_zstream stream;
  std::unique_ptr<std::uint8_t[]> level_buffer;
};

ZlibDeflater* ZlibDeflaterOpen(int level) {
  if (std::clamp(level, kZlibMinLevel, kZlibMaxLevel) != 1) return nullptr;
  std::unique_ptr<ZlibDeflater> deflater(new (std::nothrow) ZlibDeflater());
  if (!deflater) return nullptr;
  deflater->level_buffer.reset(new (std::nothrow) std::uint8_t[ISAL_DEF_LVL1_DEFAULT]);
  if (!deflater->level_buffer) return nullptr;
  isal_deflate_init(&deflater->stream);
  SetLevelOne(deflater->stream, deflater->level_buffer.get());
  return deflater.release();
}

ZlibResult ZlibDeflaterWrite(ZlibDeflater* deflater, const void* source, std::size_t source_length,
                             bool last, void* destination, std::size_t capacity,
                             std::size_t* written) {
  // ISA-L counts in 32 bits: the input goes in parts that fit, the output room is capped.
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  isal_zstream& stream = deflater->stream;
  const auto* in = static_cast<const std::uint8_t*>(source != nullptr ? source : g_empty);
  std::size_t left = source_length;
  auto* out = static_cast<std::uint8_t*>(destination);
  for (;;) {
    if (stream.avail_in == 0) {
      const std::size_t part = std::min(left, kMax);
      stream.next_in = const_cast<std::uint8_t*>(in);
      stream.avail_in = static_cast<std::uint32_t>(part);
      in += part;
      left -= part;
    }
    stream.end_of_stream = last && left == 0 ? 1 : 0;
    const std::size_t room = std::min(capacity - *written, kMax);
    stream.next_out = out + *written;
    stream.avail_out = static_cast<std::uint32_t>(room);
    const std::uint32_t avail_in = stream.avail_in;
    const int status = isal_deflate(&stream);
    *written += room - stream.avail_out;
    if (status != COMP_OK) return ZlibResult::kOutOfMemory;
    const bool done =
        stream.avail_in == 0 && left == 0 && (!last || stream.internal_state.state == ZSTATE_END);
    if (done) return ZlibResult::kOk;
    // A call that neither takes input nor gives output has run out of room.
    const bool stalled = stream.avail_in == avail_in && stream.avail_out == room;
    if (stream.avail_out == 0 || stalled) return ZlibResult::kInsufficientSpace;
  }
}

void ZlibDeflaterClose(ZlibDeflater* deflater) { delete deflater; }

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

// The piecewise decompressor: the zlib header is checked here as libdeflate checks it, the
// deflate data and the checksum that follows it by ISA-L, which keeps the stream's history in
// its own state, so that each piece may go to the same buffer.
struct ZlibInflater {
  inflate_state state;
  bool finished = false;
  bool failed = false;
};

ZlibInflater* ZlibInflaterOpen(const void* source, std::size_t source_length) {
  auto* inflater = new (std::nothrow) ZlibInflater;
  if (inflater == nullptr) return nullptr;
  isal_inflate_init(&inflater->state);
  const auto* in = static_cast<const std::uint8_t*>(source);
  // A zlib stream is a two-byte header (deflate, a window of at most 32 KiB, no preset
  // dictionary, a check of the two) and the adler-32 checksum after the deflate data; ISA-L
  // counts its input in 32 bits.
  const unsigned header = source_length >= 6 ? (unsigned{in[0]} << 8) | in[1] : 0;
  if (source_length < 6 || source_length > std::numeric_limits<std::uint32_t>::max() ||
      (header & 0xF00) != 0x800 || (header >> 12) > 7 || header % 31 != 0 || (header & 0x20) != 0) {
    inflater->failed = true;
    return inflater;
  }
  inflater->state.crc_flag = ISAL_ZLIB_NO_HDR_VER;
  inflater->state.next_in = const_cast<std::uint8_t*>(in + 2);
  inflater->state.avail_in = static_cast<std::uint32_t>(source_length - 2);
  return inflater;
}

ZlibResult ZlibInflaterRead(ZlibInflater* inflater, void* destination, std::size_t capacity,
                            std::size_t* written, bool* finished) {
  *written = 0;
  *finished = inflater->finished;
  if (inflater->failed) return ZlibResult::kBadData;
  if (inflater->finished) return ZlibResult::kOk;
  inflate_state& state = inflater->state;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::size_t left = capacity;
  while (left > 0) {
    const auto piece = static_cast<std::uint32_t>(
        std::min<std::size_t>(left, std::numeric_limits<std::uint32_t>::max()));
    state.next_out = out;
    state.avail_out = piece;
    const int status = isal_inflate(&state);
    const std::size_t produced = piece - state.avail_out;
    out += produced;
    left -= produced;
    *written += produced;
    if (status != ISAL_DECOMP_OK) {
      inflater->failed = true;
      return ZlibResult::kBadData;
    }
    if (state.block_state == ISAL_BLOCK_FINISH) {
      // A stream followed by anything else is not the stream the caller stored.
      if (state.avail_in != 0 || state.read_in_length >= 8) {
        inflater->failed = true;
        return ZlibResult::kBadData;
      }
      inflater->finished = true;
      *finished = true;
      return ZlibResult::kOk;
    }
    // Room left but no output: the input ended before the stream did.
    if (state.avail_out != 0) {
      inflater->failed = true;
      return ZlibResult::kBadData;
    }
  }
  return ZlibResult::kOk;
}

void ZlibInflaterClose(ZlibInflater* inflater) { delete inflater; }

}  // namespace xcad::backend
