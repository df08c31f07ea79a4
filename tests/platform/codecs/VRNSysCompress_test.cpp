/*
 * Puts the compressor through round trips, exchange with zlib, exact and short buffers, damaged
 * streams, null pointers, threads and piecewise writing. Most tests go through two helpers:
 * Compress fills a buffer of the bound's size and trims it to the stream, and Uncompress opens a
 * stream into a buffer of a chosen capacity and returns the status, bytes and size. In both
 * directions the size argument carries the capacity in and the length out. Inputs are generated
 * from fixed seeds, so a failure can be repeated.
 */
#include "VRNSysCompress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DeflaterInternal.h"
#include "TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A text shaped like a stored mapping table: repeated keys, Base64 stamps, identifiers.
std::string MappingLikeText(int references) {
  std::mt19937 random(7);
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The remainder runs from 0 to 63, so it never picks the NUL that ends the alphabet. With 43
  // random characters and one "=", the Base64 part is 44 long, a multiple of four.
  auto stamp = [&] {
    std::string text = "V3:";
    for (int i = 0; i < 43; ++i) text += kAlphabet[random() % 64];
    return text + "=";
  };
  std::string text = "{\"version\":12,\"References\":[";
  for (int r = 0; r < references; ++r) {
    if (r != 0) text += ',';
    text += "{\"xCADId\":\"Part" + std::to_string(r) + ".CATPart\",\"TesmoId\":\"" +
            std::to_string(random()) + "\",\"IsLocal\":" + (r == 0 ? "false" : "true") +
            ",\"XCADSynchroStamp\":\"" + stamp() + "\",\"Instances\":[{\"xCADId\":\"Inst" +
            std::to_string(r) + "\",\"TesmoId\":\"" + std::to_string(random()) +
            "\",\"RefId\":\"Part" + std::to_string(r) +
            "\",\"IsLocal\":true,\"XCADSynchroStamp\":\"" + stamp() + "\"}]}";
  }
  return text + "]}";
}

Bytes RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
  return bytes;
}

// Compresses into a buffer of the bound's size; fails the test on error.
Bytes Compress(const Bytes& source) {
  // Without the bound's size here, incompressible input could fail for lack of room, since its
  // stream is longer than the input.
  Bytes stream(VRNSysCompressBound(static_cast<std::uint32_t>(source.size())));
  std::uint32_t size = static_cast<std::uint32_t>(stream.size());
  EXPECT_EQ(VRNSysCompress(source.data(), static_cast<std::uint32_t>(source.size()), stream.data(),
                           &size),
            S_OK);
  stream.resize(size);
  return stream;
}

// The bytes are trimmed to the reported size on success only; after a failure they still fill the
// whole capacity.
struct Uncompressed {
  HRESULT status;
  Bytes bytes;
  std::uint32_t reported;
};

// The capacity is the caller's choice because a zlib stream doesn't state its unpacked size. Tests
// use it to offer exact, short or roomy buffers.
Uncompressed Uncompress(const Bytes& stream, std::size_t capacity) {
  Bytes out(capacity);
  std::uint32_t size = static_cast<std::uint32_t>(capacity);
  const HRESULT status =
      VRNSysUncompress(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(), &size);
  if (SUCCEEDED(status)) out.resize(size);
  return {status, out, size};
}

TEST(CompressTest, RoundTrips) {
  // An empty vector's data() may be null, so the empty input also checks that null pointers with
  // zero sizes are accepted both ways.
  const Bytes inputs[] = {
      {},
      ToBytes("a"),
      ToBytes(std::string(100000, 'x')),
      ToBytes(MappingLikeText(500)),
      RandomBytes(70000, 1),  // incompressible: the bound must still hold it
  };
  for (const Bytes& input : inputs) {
    const Bytes stream = Compress(input);
    ASSERT_LE(stream.size(), VRNSysCompressBound(static_cast<std::uint32_t>(input.size())));
    const Uncompressed result = Uncompress(stream, input.size());
    ASSERT_EQ(result.status, S_OK) << input.size();
    EXPECT_EQ(result.bytes, input);
  }
  // Mapping texts compress well: streams at most 1.15 times the size of zlib's level 6.
  const Bytes text = ToBytes(MappingLikeText(500));
  Bytes zlib6(compressBound(text.size()));
  uLongf zlib6_size = static_cast<uLongf>(zlib6.size());
  ASSERT_EQ(compress2(zlib6.data(), &zlib6_size, text.data(), text.size(), 6), Z_OK);
  // Multiplying both sides keeps the ratio in whole numbers: for a zlib stream of 1000 bytes, ours
  // may have at most 1149, as 1150 * 100 is not less than 1000 * 115.
  EXPECT_LT(Compress(text).size() * 100, zlib6_size * 115);
  EXPECT_LT(Compress(text).size() * 2, text.size());
}

// The streams are plain zlib streams: zlib reads ours and we read zlib's at every level.
TEST(CompressTest, InterchangesWithZlib) {
  const Bytes text = ToBytes(MappingLikeText(300));
  const Bytes ours = Compress(text);
  Bytes opened(text.size());
  uLongf opened_size = static_cast<uLongf>(opened.size());
  ASSERT_EQ(uncompress(opened.data(), &opened_size, ours.data(), ours.size()), Z_OK);
  opened.resize(opened_size);
  EXPECT_EQ(opened, text);

  // Level 0 stores the text uncompressed, so the decompressor must read stored blocks as well as
  // compressed ones.
  for (int level : {0, 1, 6, 9}) {
    Bytes theirs(compressBound(text.size()));
    uLongf theirs_size = static_cast<uLongf>(theirs.size());
    ASSERT_EQ(compress2(theirs.data(), &theirs_size, text.data(), text.size(), level), Z_OK);
    theirs.resize(theirs_size);
    const Uncompressed result = Uncompress(theirs, text.size());
    ASSERT_EQ(result.status, S_OK) << "level " << level;
    EXPECT_EQ(result.bytes, text) << "level " << level;
  }
}

TEST(CompressTest, DestinationSizes) {
  const Bytes text = ToBytes(MappingLikeText(50));
  const Bytes stream = Compress(text);

  // Decompression into exactly the announced size succeeds; one byte less is too small.
  EXPECT_EQ(Uncompress(stream, text.size()).status, S_OK);
  EXPECT_EQ(Uncompress(stream, text.size() - 1).status, VRNZ_E_INSUFFICIENTBUFFER);
  EXPECT_EQ(Uncompress(stream, 0).status, VRNZ_E_INSUFFICIENTBUFFER);
  // A larger buffer is fine and reports the real size.
  const Uncompressed larger = Uncompress(stream, text.size() + 100);
  EXPECT_EQ(larger.status, S_OK);
  EXPECT_EQ(larger.reported, text.size());

  // Compression into exactly the stream's size succeeds; one byte less is too small and leaves
  // the size untouched.
  for (const Bytes& input : {text, Bytes{}, ToBytes("x")}) {
    const Bytes expected = Compress(input);
    Bytes exact(expected.size());
    std::uint32_t exact_size = static_cast<std::uint32_t>(exact.size());
    ASSERT_EQ(VRNSysCompress(input.data(), static_cast<std::uint32_t>(input.size()), exact.data(),
                             &exact_size),
              S_OK);
    // A tight buffer must not change the stream, only whether it fits.
    EXPECT_EQ(exact, expected);
    // The subtraction can't wrap, even for empty input: a zlib stream has at least two header
    // bytes and four checksum bytes.
    Bytes short_by_one(expected.size() - 1);
    exact_size = static_cast<std::uint32_t>(short_by_one.size());
    EXPECT_EQ(VRNSysCompress(input.data(), static_cast<std::uint32_t>(input.size()),
                             short_by_one.data(), &exact_size),
              VRNZ_E_INSUFFICIENTBUFFER);
    EXPECT_EQ(exact_size, short_by_one.size());
  }

  // Much too small a buffer, or none at all.
  Bytes small(stream.size() / 2);
  std::uint32_t size = static_cast<std::uint32_t>(small.size());
  EXPECT_EQ(
      VRNSysCompress(text.data(), static_cast<std::uint32_t>(text.size()), small.data(), &size),
      VRNZ_E_INSUFFICIENTBUFFER);
  EXPECT_EQ(size, small.size());
  // A null destination of size zero counts as too small a buffer. With a non-zero size, the same
  // null is E_POINTER, as RefusesNullPointers checks.
  size = 0;
  EXPECT_EQ(VRNSysCompress(text.data(), static_cast<std::uint32_t>(text.size()), nullptr, &size),
            VRNZ_E_INSUFFICIENTBUFFER);
}

TEST(CompressTest, DamagedStreamsAreBadData) {
  const Bytes text = ToBytes(MappingLikeText(40));
  const Bytes stream = Compress(text);

  // Every truncation, down to nothing at all.
  for (std::size_t length = 0; length < stream.size(); ++length) {
    const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
    // The output has room for the whole text, so a cut stream can't be reported as a short buffer
    // instead.
    ASSERT_EQ(Uncompress(cut, text.size()).status, VRNZ_E_BADDATA) << "cut at " << length;
  }

  struct Damage {
    const char* what;
    std::size_t offset;
  };
  // A zlib stream opens with two header bytes, checked together as a multiple of 31, and closes
  // with a four-byte Adler-32 of the unpacked text. The offsets hit both header bytes and both
  // ends of the checksum.
  const Damage damages[] = {
      {"header", 0},
      {"header check", 1},
      {"checksum", stream.size() - 1},
      {"checksum start", stream.size() - 4},
  };
  for (const Damage& damage : damages) {
    Bytes broken = stream;
    // XOR with a non-zero value is sure to change the byte, whatever it was.
    broken[damage.offset] ^= 0x5A;
    EXPECT_EQ(Uncompress(broken, text.size()).status, VRNZ_E_BADDATA) << damage.what;
  }

  // Anything after the end of the stream.
  for (const Bytes& tail : {Bytes{0}, ToBytes("garbage"), stream}) {
    Bytes extended = stream;
    extended.insert(extended.end(), tail.begin(), tail.end());
    // Twice the text's size would hold a second copy, so the appended stream must fail as trailing
    // data and not for lack of space.
    EXPECT_EQ(Uncompress(extended, 2 * text.size()).status, VRNZ_E_BADDATA) << tail.size();
  }

  // Not a stream at all.
  EXPECT_EQ(Uncompress(ToBytes("{\"version\":12}"), 100).status, VRNZ_E_BADDATA);
}

TEST(CompressTest, RefusesNullPointers) {
  unsigned char buffer[64];
  std::uint32_t size = sizeof buffer;
  // Each call nulls one pointer and keeps the others valid, so each check is tested alone. The
  // source length is 1 because an empty source may come with a null pointer.
  EXPECT_EQ(VRNSysCompress(nullptr, 1, buffer, &size), E_POINTER);
  EXPECT_EQ(VRNSysCompress(buffer, 1, nullptr, &size), E_POINTER);
  EXPECT_EQ(VRNSysCompress(buffer, 1, buffer, nullptr), E_POINTER);
  EXPECT_EQ(VRNSysUncompress(nullptr, 1, buffer, &size), E_POINTER);
  EXPECT_EQ(VRNSysUncompress(buffer, 1, nullptr, &size), E_POINTER);
  EXPECT_EQ(VRNSysUncompress(buffer, 1, buffer, nullptr), E_POINTER);
  EXPECT_EQ(size, sizeof buffer);
}

TEST(CompressTest, BoundSaturatesAt32Bits) {
  // Eight bytes is the zlib stream of nothing: two of header, two for an empty block of 10 bits,
  // and four of checksum.
  EXPECT_GE(VRNSysCompressBound(0), 8u);
  EXPECT_GE(VRNSysCompressBound(1000), 1000u);
  // Room for expansion on top of this size doesn't fit in 32 bits, so the bound must stop at the
  // maximum and not wrap to a small number.
  EXPECT_EQ(VRNSysCompressBound(0xFFFFFFFFu), 0xFFFFFFFFu);
}

// Each thread keeps its own compressor and decompressor.
TEST(CompressTest, ConcurrentRoundTrips) {
  const Bytes text = ToBytes(MappingLikeText(200));
  const Bytes expected = Compress(text);
  // One counter per thread means that no two threads write the same element, so no lock is needed;
  // the counts are read only after the joins.
  std::vector<int> failures(6, 0);
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < failures.size(); ++t) {
    pool.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const Bytes stream = Compress(text);
        const Uncompressed result = Uncompress(stream, text.size());
        if (stream != expected || result.status != S_OK || result.bytes != text) ++failures[t];
      }
    });
  }
  for (auto& thread : pool) thread.join();
  for (int count : failures) EXPECT_EQ(count, 0);
}

// A stream made piece by piece (pieces of any size, empty ones too, their buffer reused) opens
// as the whole input; an output buffer that is too small fails the stream for good.
TEST(CompressTest, DeflaterMakesOneStreamOfItsPieces) {
  const std::string text = MappingLikeText(2000);
  for (const char* level : {"1", "7"}) {
    SCOPED_TRACE(level);
    const xcad::test::ScopedSwitches switches({{"XCAD_COMPRESSION_LEVEL", level}});
    // Built while the switch is in force, so that each pass works at its own level.
    xcad::codecs::Deflater deflater;
    // Level 1 streams on every host; the others where the host's compressor can.
    if (std::string(level) == "1") {
      ASSERT_TRUE(deflater.Usable());
    }
    if (!deflater.Usable()) continue;
    Bytes stream(VRNSysCompressBound(static_cast<std::uint32_t>(text.size())));
    deflater.SetOutput(stream.data(), stream.size());
    std::string piece;
    ASSERT_EQ(deflater.Write(piece.data(), 0, false), S_OK);
    for (std::size_t at = 0, step = 0; at < text.size(); at += step) {
      // The step is at least 1, so the loop always advances, and it grows with the position: 1
      // byte at offset 0, 2 at offset 7, 101 at offset 700. The minimum cuts the last piece to
      // what is left.
      step = std::min<std::size_t>(text.size() - at, 1 + (at / 7) % 70000);
      // Overwriting the buffer after each write shows that the deflater doesn't depend on a
      // pointer to an earlier piece.
      piece.assign(text, at, step);  // one buffer for every piece
      ASSERT_EQ(deflater.Write(piece.data(), piece.size(), false), S_OK);
      if (at % 3 == 0) {
        ASSERT_EQ(deflater.Write(piece.data(), 0, false), S_OK);
      }
    }
    // Only a write with true ends the stream. It may bring no data and a null pointer, and
    // Written() gives the full length after it.
    ASSERT_EQ(deflater.Write(nullptr, 0, true), S_OK);
    Bytes out(text.size());
    std::uint32_t out_length = static_cast<std::uint32_t>(out.size());
    ASSERT_EQ(VRNSysUncompress(stream.data(), static_cast<std::uint32_t>(deflater.Written()),
                               out.data(), &out_length),
              S_OK);
    EXPECT_EQ(std::string(out.begin(), out.begin() + out_length), text);

    xcad::codecs::Deflater cramped;
    Bytes small(64);
    cramped.SetOutput(small.data(), small.size());
    EXPECT_EQ(cramped.Write(text.data(), text.size(), false), VRNZ_E_INSUFFICIENTBUFFER);
    EXPECT_EQ(cramped.Write(nullptr, 0, true), VRNZ_E_INSUFFICIENTBUFFER);
  }
}

}  // namespace
