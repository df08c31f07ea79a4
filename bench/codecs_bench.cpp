// Digest, Base64 and compression: the stamp path (digest of a short text, then Base64), bulk
// Base64 and the compressed envelope's deflate and inflate on a large mapping-like text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BackendCodecsInternal.h"
#include "VRNSysCompress.h"
#include "ZEBSysConverter.h"
#include "ZEBSysHash_Digest.h"

namespace {

// The array also holds the terminating NUL at index 64. The % 64 in the stamp lambda stops at 63,
// so that byte never lands in a text.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A stored mapping table of about `bytes` bytes: per reference and instance the same keys, a
// file-like identifier, a numeric PLM identifier, a versioned Base64 stamp and custom data.
std::string MappingLikeText(std::size_t bytes) {
  // The fixed seed gives every run of a build the same text, so ratios and times can be compared
  // between runs.
  std::mt19937_64 random(42);
  // 43 random symbols and one '=' make 44 characters, the length Base64 gives to 32 bytes. Random
  // symbols hardly compress, so the stamps keep the ratio from looking better than on real tables.
  auto stamp = [&] {
    std::string text = "V3:";
    for (int i = 0; i < 43; ++i) text += kAlphabet[random() % 64];
    return text + "=";
  };
  // The two halves of 16 hexadecimal digits and the NUL take 33 of the 40 bytes.
  auto plm_id = [&] {
    char id[40];
    std::snprintf(id, sizeof id, "%016llX%016llX", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return std::string(id);
  };
  std::string text = "{\"version\":12,\"References\":[";
  // The size is checked only before a reference starts, so the text passes `bytes` by up to one
  // reference and its closing brackets. References are not cut, and the JSON stays well formed.
  for (int r = 0; text.size() < bytes; ++r) {
    if (r != 0) text += ',';
    // Fifty consecutive parts share an assembly: r = 120 gives "Assembly_2/Part_120". These long
    // shared prefixes are what a compressor finds to match.
    const std::string part = "Assembly_" + std::to_string(r / 50) + "/Part_" + std::to_string(r);
    text += "{\"xCADId\":\"" + part + ".CATPart\",\"TesmoId\":\"" + plm_id() +
            "\",\"IsLocal\":" + (r == 0 ? "false" : "true") + ",\"XCADSynchroStamp\":\"" + stamp() +
            "\",\"IsSetXSS\":true";
    // Every fourth reference has custom data, with a mass that repeats after 97 references: r =
    // 100 gives mass=3.
    if (r % 4 == 0)
      text += ",\"CustomData\":\"material=Steel;mass=" + std::to_string(r % 97) + "\"";
    text += ",\"Instances\":[";
    // Between 0 and 3 instances, so some references carry an empty list.
    const int instances = static_cast<int>(random() % 4);
    for (int i = 0; i < instances; ++i) {
      if (i != 0) text += ',';
      text += "{\"xCADId\":\"" + part + ".Instance." + std::to_string(i + 1) + "\",\"TesmoId\":\"" +
              plm_id() + "\",\"RefId\":\"" + part +
              ".CATPart\",\"IsLocal\":true,\"XCADSynchroStamp\":\"" + stamp() + "\"}";
    }
    text += "]}";
  }
  return text + "]}";
}

// The 20 MiB text is built at the first call and shared by the benchmarks after that. Callers take
// it before their timed loop, so the build does not count in their figures.
const std::string& LargeMappingText() {
  static const std::string text = MappingLikeText(20 << 20);
  return text;
}

// A table of a few hundred references, the common size of a stored mapping.
const std::string& SmallMappingText() {
  // 256 << 10 is 262144 bytes.
  static const std::string text = MappingLikeText(256 << 10);
  return text;
}

// Digest then Base64 of 100-byte stamp texts, as for every synchronization stamp.
void BM_StampDigestAndBase64(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) {
    std::string text = "PartNumber:SET:PRT-" + std::to_string(100000 + i) + "Revision:SET:A.";
    // The text so far has 40 characters, so 60 'x' are added. The equal lengths make every
    // iteration digest the same amount of data.
    text.resize(100, 'x');
    texts.push_back(text);
  }
  // Each thread runs the whole function, so the texts and this index are its own and need no
  // locking. The index keeps growing and the modulo walks the 64 texts in a circle.
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ % texts.size()];
    unsigned char* digest = nullptr;
    std::uint32_t digest_length = 0;
    ZEBSysHash_Digest(ZEBSysHash_SHA256, text.data(), static_cast<std::uint32_t>(text.size()),
                      &digest, &digest_length);
    char* base64 = nullptr;
    ZEBSysConverter::ConvertToBase64(digest, digest_length, base64);
    benchmark::DoNotOptimize(base64);
    // Both calls hand over a buffer that the caller must free. Doing it in the loop keeps memory
    // flat over many iterations, and the figure includes the release.
    std::free(base64);
    std::free(digest);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
// Runs with 1, 2 and 4 threads. Wall-clock time is the measure, so the item rate shows how well
// the path scales when threads share the allocator and the digest library.
BENCHMARK(BM_StampDigestAndBase64)->ThreadRange(1, 4)->UseRealTime();

// The fixed seed gives BM_Base64Encode and BM_Base64Decode the same bytes, so their two rates
// describe the same data.
std::vector<unsigned char> RandomBytes(std::size_t size) {
  std::mt19937_64 random(1);
  std::vector<unsigned char> bytes(size);
  for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
  return bytes;
}

// 10485760 bytes are 3495253 groups of three and one byte left over, so the padded last group is
// part of the work.
constexpr std::size_t kBase64Bytes = 10 << 20;

void BM_Base64Encode(benchmark::State& state) {
  const std::vector<unsigned char> bytes = RandomBytes(kBase64Bytes);
  for (auto _ : state) {
    char* text = nullptr;
    ZEBSysConverter::ConvertToBase64(bytes.data(), bytes.size(), text);
    benchmark::DoNotOptimize(text);
    std::free(text);
  }
  // The rate counts the raw bytes, not the longer text, so it compares directly with the decoding
  // rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);

// Bytes processed are the decoded bytes.
void BM_Base64Decode(benchmark::State& state) {
  const std::vector<unsigned char> bytes = RandomBytes(kBase64Bytes);
  char* text = nullptr;
  ZEBSysConverter::ConvertToBase64(bytes.data(), bytes.size(), text);
  // The length comes from the terminating NUL of the encoder's text. The copy lets the encoder's
  // buffer go before the timing starts.
  const std::string encoded(text);
  std::free(text);
  for (auto _ : state) {
    unsigned char* decoded = nullptr;
    std::size_t count = 0;
    ZEBSysConverter::ConvertFromBase64(encoded.data(), encoded.size(), decoded, count);
    benchmark::DoNotOptimize(decoded);
    std::free(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

// Deflate of the mapping-like text at each candidate level, for choosing the platform's level;
// the second argument picks the large (1) or the small (0) text.
void BM_DeflateLevel(benchmark::State& state) {
  const std::string& text = state.range(1) != 0 ? LargeMappingText() : SmallMappingText();
  const int level = static_cast<int>(state.range(0));
  // Sized once to the worst case for this input, so the loop times the compression without an
  // allocation.
  std::vector<unsigned char> stream(xcad::backend::ZlibCompressBound(text.size()));
  // Declared outside the loop because the counters need it afterwards. The input and level do not
  // change, so the last iteration's size stands for the run.
  std::size_t size = 0;
  for (auto _ : state) {
    xcad::backend::ZlibCompress(level, text.data(), text.size(), stream.data(), stream.size(),
                                &size);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Original over compressed: 4 means the stream takes a quarter of the text.
  state.counters["ratio"] = static_cast<double>(text.size()) / static_cast<double>(size);
  state.counters["stream_bytes"] = static_cast<double>(size);
}
// Five levels times two texts make ten runs. Level 12 lies beyond zlib's own maximum of 9.
BENCHMARK(BM_DeflateLevel)->ArgsProduct({{1, 3, 6, 9, 12}, {0, 1}})->Unit(benchmark::kMillisecond);

// Inflate of streams made at each candidate level (large text).
void BM_InflateLevel(benchmark::State& state) {
  const std::string& text = LargeMappingText();
  std::vector<unsigned char> stream(xcad::backend::ZlibCompressBound(text.size()));
  std::size_t size = 0;
  // The stream is made once, before the loop, so only inflating is timed. The level changes the
  // stream that is read, not the inflate call.
  xcad::backend::ZlibCompress(static_cast<int>(state.range(0)), text.data(), text.size(),
                              stream.data(), stream.size(), &size);
  std::vector<unsigned char> out(text.size());
  std::size_t written = 0;
  for (auto _ : state) {
    xcad::backend::ZlibUncompress(stream.data(), size, out.data(), out.size(), &written);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InflateLevel)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

// The platform compressor at its chosen level.
void BM_Compress(benchmark::State& state) {
  const std::string& text = LargeMappingText();
  const auto* source = reinterpret_cast<const unsigned char*>(text.data());
  const auto length = static_cast<std::uint32_t>(text.size());
  std::vector<unsigned char> stream(VRNSysCompressBound(length));
  std::uint32_t size = 0;
  for (auto _ : state) {
    // The size goes in as the capacity of the buffer and comes out as the length of the stream.
    // Without this reset the second iteration would offer only the first stream's length as
    // capacity.
    size = static_cast<std::uint32_t>(stream.size());
    VRNSysCompress(source, length, stream.data(), &size);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["ratio"] = static_cast<double>(text.size()) / size;
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

// Inflate into a buffer of exactly the original size; bytes processed are the inflated bytes.
void BM_Uncompress(benchmark::State& state) {
  const std::string& text = LargeMappingText();
  const auto length = static_cast<std::uint32_t>(text.size());
  std::vector<unsigned char> stream(VRNSysCompressBound(length));
  // Capacity before the call and stream length after it; the loop below passes the result on as
  // its input length.
  std::uint32_t stream_size = static_cast<std::uint32_t>(stream.size());
  VRNSysCompress(reinterpret_cast<const unsigned char*>(text.data()), length, stream.data(),
                 &stream_size);
  std::vector<unsigned char> out(text.size());
  for (auto _ : state) {
    // Set anew for every iteration, since the call gets it by pointer as the capacity of `out` and
    // may write to it.
    std::uint32_t size = length;
    VRNSysUncompress(stream.data(), stream_size, out.data(), &size);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["ratio"] = static_cast<double>(text.size()) / stream_size;
}
BENCHMARK(BM_Uncompress)->Unit(benchmark::kMillisecond);

}  // namespace
