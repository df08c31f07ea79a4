// zlib-format streams (RFC 1950) on zlib, linked statically. zlib and the Linux backend's
// libdeflate write the same stream format, so either side opens what the other wrote.
#include <zlib.h>

#include <climits>
#include <cstring>
#include <new>

#include "BackendCodecsInternal.h"

namespace xcad::backend {
namespace {

// Compresses and decompresses zlib streams, either whole in one call or piece by piece through a
// state object that is opened, used and closed. Both directions share one scheme: Refill hands
// zlib the next input piece whenever the last is used up, and the loop runs until the stream ends,
// an error occurs or the output is full. The whole-buffer calls write `*written` only on success,
// while the piecewise ones update it as they go.
constexpr std::size_t kMaxChunk = UINT_MAX;  // zlib counts in 32-bit units

// zlib rejects a null output pointer even when no room is offered. This byte takes the place of
// null buffers, which callers may pass only with size 0, so its content is not used.
unsigned char g_empty[1];

// Feeds `stream` from `*source`/`*left` in pieces that fit zlib's counters.
void Refill(z_stream& stream, const unsigned char** source, std::size_t* left) {
  // Waits until the previous piece is consumed, as a new pointer would drop its rest. With 5 GiB
  // of input the first piece is 4294967295 bytes and 1073741825 remain for the second.
  if (stream.avail_in == 0 && *left > 0) {
    const std::size_t piece = *left < kMaxChunk ? *left : kMaxChunk;
    stream.next_in = const_cast<Bytef*>(*source);
    stream.avail_in = static_cast<uInt>(piece);
    *source += piece;
    *left -= piece;
  }
}

}  // namespace

// For 1 MiB this gives 1048576 + 256 + 64 + 0 + 19 = 1048915 bytes; for empty input, 19.
std::size_t ZlibCompressBound(std::size_t length) {
  // compressBound works on uLong (32 bits here); the formula is zlib's, in size_t.
  return length + (length >> 12) + (length >> 14) + (length >> 25) + 13 + 6;
}

ZlibResult ZlibCompress(int level, const void* source, std::size_t source_length, void* destination,
                        std::size_t capacity, std::size_t* written) {
  if (level < kZlibMinLevel) level = kZlibMinLevel;
  // The interface allows levels up to 12, so 10 to 12 compress as 9 does.
  if (level > 9) level = 9;  // zlib's highest level
  if (capacity > kMaxChunk) capacity = kMaxChunk;
  z_stream stream;
  // Null allocator fields make zlib use its own default allocation; they must be set before
  // deflateInit.
  std::memset(&stream, 0, sizeof stream);
  const int init = deflateInit(&stream, level);
  if (init == Z_MEM_ERROR) return ZlibResult::kOutOfMemory;
  if (init != Z_OK) return ZlibResult::kBadData;
  const unsigned char* in = source != nullptr ? static_cast<const unsigned char*>(source) : g_empty;
  std::size_t left = source_length;
  stream.next_out = destination != nullptr ? static_cast<Bytef*>(destination) : g_empty;
  stream.avail_out = static_cast<uInt>(capacity);
  int status = Z_OK;
  while (true) {
    Refill(stream, &in, &left);
    // Z_FINISH may be given only once the last piece has been handed over, as it forbids further
    // input. `left` is read after Refill, so input that fits one piece is finished from the first
    // call.
    status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    // Tested before the room, so a stream that exactly fills the destination still succeeds.
    if (status == Z_STREAM_END) break;
    if (status == Z_MEM_ERROR) break;
    if (stream.avail_out == 0) {
      status = Z_BUF_ERROR;
      break;
    }
  }
  const std::size_t produced = capacity - stream.avail_out;
  deflateEnd(&stream);
  if (status == Z_MEM_ERROR) return ZlibResult::kOutOfMemory;
  if (status != Z_STREAM_END) return ZlibResult::kInsufficientSpace;
  *written = produced;
  return ZlibResult::kOk;
}

struct ZlibDeflater {
  z_stream stream;
};

ZlibDeflater* ZlibDeflaterOpen(int level) {
  if (level < kZlibMinLevel) level = kZlibMinLevel;
  if (level > 9) level = 9;  // zlib's highest level
  ZlibDeflater* deflater = new (std::nothrow) ZlibDeflater();
  if (deflater == nullptr) return nullptr;
  std::memset(&deflater->stream, 0, sizeof deflater->stream);
  // After a failed init there is no zlib state to end, so deleting the object is enough.
  if (deflateInit(&deflater->stream, level) != Z_OK) {
    delete deflater;
    return nullptr;
  }
  return deflater;
}

// `*written` is both input and output: it holds the offset at which this call continues, so the
// caller starts it at 0 and passes the same destination for the whole stream.
ZlibResult ZlibDeflaterWrite(ZlibDeflater* deflater, const void* source, std::size_t source_length,
                             bool last, void* destination, std::size_t capacity,
                             std::size_t* written) {
  z_stream& stream = deflater->stream;
  const unsigned char* in = source != nullptr ? static_cast<const unsigned char*>(source) : g_empty;
  std::size_t left = source_length;
  auto* out = static_cast<unsigned char*>(destination);
  for (;;) {
    Refill(stream, &in, &left);
    const std::size_t room = capacity - *written < kMaxChunk ? capacity - *written : kMaxChunk;
    stream.next_out = out + *written;
    stream.avail_out = static_cast<uInt>(room);
    // Without `last`, zlib may keep output back to compress it better, so a successful call can
    // leave `*written` unchanged.
    const int status = deflate(&stream, last && left == 0 ? Z_FINISH : Z_NO_FLUSH);
    *written += room - stream.avail_out;
    if (status == Z_MEM_ERROR) return ZlibResult::kOutOfMemory;
    if (status == Z_STREAM_END) return ZlibResult::kOk;
    // Must come before the next test: an empty piece makes no progress and returns Z_BUF_ERROR,
    // which is no failure here. As all input is consumed at this point, nothing refers to the
    // caller's source any more.
    if (!last && stream.avail_in == 0 && left == 0) return ZlibResult::kOk;
    if (stream.avail_out == 0 || status == Z_BUF_ERROR) return ZlibResult::kInsufficientSpace;
  }
}

void ZlibDeflaterClose(ZlibDeflater* deflater) {
  if (deflater == nullptr) return;
  // Frees zlib's own state first, as it is reachable only through the object deleted next.
  deflateEnd(&deflater->stream);
  delete deflater;
}

ZlibResult ZlibUncompress(const void* source, std::size_t source_length, void* destination,
                          std::size_t capacity, std::size_t* written) {
  if (capacity > kMaxChunk) capacity = kMaxChunk;
  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  const int init = inflateInit(&stream);
  if (init == Z_MEM_ERROR) return ZlibResult::kOutOfMemory;
  if (init != Z_OK) return ZlibResult::kBadData;
  const unsigned char* in = source != nullptr ? static_cast<const unsigned char*>(source) : g_empty;
  std::size_t left = source_length;
  stream.next_out = destination != nullptr ? static_cast<Bytef*>(destination) : g_empty;
  stream.avail_out = static_cast<uInt>(capacity);
  // Bad data is the default, so the plain breaks below for damaged or truncated input need not set
  // it.
  ZlibResult result = ZlibResult::kBadData;
  while (true) {
    Refill(stream, &in, &left);
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      // Bytes after the end of the stream make the input bad data.
      result = (stream.avail_in == 0 && left == 0) ? ZlibResult::kOk : ZlibResult::kBadData;
      break;
    }
    if (status == Z_MEM_ERROR) {
      result = ZlibResult::kOutOfMemory;
      break;
    }
    // Z_NEED_DICT means the stream was made with a preset dictionary, which this format of call
    // has no way to supply.
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR) break;
    if (stream.avail_out == 0) {
      // The destination is full: see whether the stream has more to give (too small a buffer)
      // or ends here, or is cut short (bad data).
      unsigned char probe[1];
      // One spare byte tells the cases apart: if it gets filled, there was more output than room;
      // if the stream ends with it untouched, the destination was exactly large enough.
      stream.next_out = probe;
      stream.avail_out = sizeof probe;
      Refill(stream, &in, &left);
      const int more = inflate(&stream, Z_NO_FLUSH);
      if (more == Z_STREAM_END && stream.avail_out == sizeof probe) {
        result = (stream.avail_in == 0 && left == 0) ? ZlibResult::kOk : ZlibResult::kBadData;
      } else if (stream.avail_out == 0) {
        result = ZlibResult::kInsufficientSpace;
      } else {
        result = ZlibResult::kBadData;
      }
      // Keeps the probe's byte out of the size computed below: with a capacity of 5, its unused
      // byte would make `produced` 4 instead of 5.
      stream.avail_out = 0;
      break;
    }
    if (stream.avail_in == 0 && left == 0) break;  // input ended before the stream did
  }
  const std::size_t produced = capacity - stream.avail_out;
  inflateEnd(&stream);
  if (result == ZlibResult::kOk) *written = produced;
  return result;
}

// The piecewise decompressor: zlib's own streaming inflate, which keeps the window itself.
struct ZlibInflater {
  // `avail_in` in the stream counts bytes handed to zlib but not yet used; `in` and `left`
  // describe the input not handed over yet. The source is exhausted only when both counts are 0.
  z_stream stream;
  const unsigned char* in = nullptr;
  std::size_t left = 0;
  bool finished = false;
  bool failed = false;
};

ZlibInflater* ZlibInflaterOpen(const void* source, std::size_t source_length) {
  auto* inflater = new (std::nothrow) ZlibInflater;
  if (inflater == nullptr) return nullptr;
  std::memset(&inflater->stream, 0, sizeof inflater->stream);
  if (inflateInit(&inflater->stream) != Z_OK) {
    delete inflater;
    return nullptr;
  }
  inflater->in = source != nullptr ? static_cast<const unsigned char*>(source) : g_empty;
  // A null source counts as empty whatever length is given; the first read then reports bad data,
  // as no stream is there.
  inflater->left = source != nullptr ? source_length : 0;
  return inflater;
}

// `*written` counts this call alone, unlike in ZlibDeflaterWrite. Once `finished` or `failed` is
// set, later calls return before touching zlib.
ZlibResult ZlibInflaterRead(ZlibInflater* inflater, void* destination, std::size_t capacity,
                            std::size_t* written, bool* finished) {
  *written = 0;
  *finished = inflater->finished;
  if (inflater->failed) return ZlibResult::kBadData;
  if (inflater->finished) return ZlibResult::kOk;
  z_stream& stream = inflater->stream;
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t room = capacity;
  while (room > 0) {
    const std::size_t piece = room < kMaxChunk ? room : kMaxChunk;
    // Large destinations are filled in pieces that fit zlib's 32-bit counter, with `out` and
    // `room` moving on after each.
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(piece);
    Refill(stream, &inflater->in, &inflater->left);
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = piece - stream.avail_out;
    out += produced;
    room -= produced;
    *written += produced;
    if (status == Z_STREAM_END) {
      // Bytes after the end of the stream make the input bad data.
      if (stream.avail_in != 0 || inflater->left != 0) {
        inflater->failed = true;
        return ZlibResult::kBadData;
      }
      inflater->finished = true;
      *finished = true;
      return ZlibResult::kOk;
    }
    if (status == Z_MEM_ERROR) {
      // The flag does not keep the cause: calls after this one report kBadData.
      inflater->failed = true;
      return ZlibResult::kOutOfMemory;
    }
    // Z_BUF_ERROR only says that this call could make no progress; whether the input has run out
    // is decided below.
    if (status != Z_OK && status != Z_BUF_ERROR) {
      inflater->failed = true;
      return ZlibResult::kBadData;
    }
    // Room left but no more output: the input ended before the stream did.
    if (stream.avail_out != 0 && stream.avail_in == 0 && inflater->left == 0) {
      inflater->failed = true;
      return ZlibResult::kBadData;
    }
  }
  // The destination is full and the stream has not ended, so the caller must read again.
  return ZlibResult::kOk;
}

void ZlibInflaterClose(ZlibInflater* inflater) {
  if (inflater == nullptr) return;
  // Releases zlib's window and state; the source bytes remain the caller's.
  inflateEnd(&inflater->stream);
  delete inflater;
}

}  // namespace xcad::backend
