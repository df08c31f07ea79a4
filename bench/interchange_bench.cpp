// The mapping interchange on large assemblies: writing and reading tables of 10,000 to
// 1,000,000 entries, plain and enveloped, in two shapes, against the floors of the platform
// services the text goes through; and the peak memory of reading the largest envelope.
#include <benchmark/benchmark.h>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <malloc.h>
#include <zlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "BenchAims.h"
#include "BenchFixtures.h"
#include "CodecsInternal.h"
#include "MappingEnvelopeInternal.h"
#include "MappingReaderInternal.h"
#include "MappingWriterInternal.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonInternal.h"
#include "VRNSysCompress.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"
#include "XCADSynchroStampServices.h"
#include "ZEBSysConverter.h"

namespace {

// kOneReference: one reference holding every instance; kSmallReferences: references of four
// instances; kPairs: references of one instance each.
enum Shape { kOneReference = 0, kSmallReferences = 1, kPairs = 2 };

// A stamp-like text: 44 Base64 characters that do not repeat (as digests do not).
std::string Stamp(std::uint64_t seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string stamp = "V3:";
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E5ull;
  for (int i = 0; i < 43; ++i) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    stamp += kAlphabet[x & 63];
  }
  stamp += '=';
  return stamp;
}

VRNUnicodeString U(std::string text) { return VRNUnicodeString(std::move(text)); }

// A table of `entries` references and instances together.
std::unique_ptr<XCADMappingTable> MakeTable(Shape shape, int entries) {
  auto table = std::make_unique<XCADMappingTable>();
  const int per_reference = shape == kOneReference ? entries : shape == kPairs ? 1 : 4;
  const int references = shape == kOneReference ? 1 : entries / (per_reference + 1);
  int serial = 0;
  for (int r = 0; r < references; ++r) {
    const std::string id = "assembly-" + std::to_string(r) + ".asm";
    XCADMappingReference reference(U(id), U("PLM:prd:" + std::to_string(1000000 + r) + "-A.1"),
                                   U(Stamp(++serial)), U(r % 3 == 0 ? "rev=B" : "null"), r != 0);
    auto& instances = reference.GetInstances();
    instances.reserve(per_reference);
    for (int i = 0; i < per_reference; ++i) {
      const int n = ++serial;
      instances.emplace_back(U("part-" + std::to_string(n) + ".prt:1"),
                             U("PLM:ins:" + std::to_string(5000000 + n) + "-B.1"), U(Stamp(n)),
                             U(id), U("null"), true);
    }
    table->GetReferences().push_back(reference);
  }
  return table;
}

// The texts of one table, made once per size and shape.
struct Texts {
  std::string json;
  std::string envelope;
};

const Texts& TextsFor(Shape shape, int entries) {
  static std::map<std::pair<int, int>, Texts> cache;
  auto [it, added] = cache.try_emplace({shape, entries});
  if (added) {
    auto table = MakeTable(shape, entries);
    it->second.json =
        xcad::interchange::WriteTableJson(*table, XCADMappingPrivateTable::GetCurrentVersion());
    it->second.envelope = XCADMappingParser::TranslateToString(*table).Utf8();
  }
  return it->second;
}

void Count(benchmark::State& state, std::size_t bytes, int entries) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["entries/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * entries, benchmark::Counter::kIsRate);
  state.counters["json_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Write(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const int entries = static_cast<int>(state.range(1));
  const bool enveloped = state.range(2) != 0;
  auto table = MakeTable(shape, entries);
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (enveloped) {
      VRNUnicodeString text = XCADMappingParser::TranslateToString(*table);
      benchmark::DoNotOptimize(text.Utf8().data());
    } else {
      std::string json = xcad::interchange::WriteTableJson(*table, 12);
      bytes = json.size();
      benchmark::DoNotOptimize(json.data());
    }
  }
  Count(state, TextsFor(shape, entries).json.size(), entries);
  (void)bytes;
}

// Reading through the text's whole document (the reader used for the texts that the stream
// reader hands back, and while the logger is on), for comparison.
void BM_ReadThroughDocument(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const int entries = static_cast<int>(state.range(1));
  const Texts& texts = TextsFor(shape, entries);
  const std::string& input = state.range(2) != 0 ? texts.envelope : texts.json;
  for (auto _ : state) {
    state.PauseTiming();
    VRNUnicodeString text(input);
    auto table = std::make_unique<XCADMappingTable>();
    state.ResumeTiming();
    if (xcad::interchange::ReadTextWithDocument(std::move(text), VRNBaseUnknown(), *table) != S_OK)
      state.SkipWithError("read failed");
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  Count(state, texts.json.size(), entries);
}

void BM_Read(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const int entries = static_cast<int>(state.range(1));
  const bool enveloped = state.range(2) != 0;
  const Texts& texts = TextsFor(shape, entries);
  const std::string& input = enveloped ? texts.envelope : texts.json;
  for (auto _ : state) {
    state.PauseTiming();
    VRNUnicodeString text(input);
    auto table = std::make_unique<XCADMappingTable>();
    state.ResumeTiming();
    const HRESULT status =
        XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), *table);
    if (status != S_OK) state.SkipWithError("read failed");
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  Count(state, texts.json.size(), entries);
}

// The services the text of a read passes through, alone: Base64 decoding, inflating, parsing.
void BM_ReadFloor(benchmark::State& state) {
  const Texts& texts =
      TextsFor(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
  const std::string& envelope = texts.envelope;
  const std::size_t start = envelope.find(':', envelope.find(':') + 1) + 1;
  for (auto _ : state) {
    unsigned char* bytes = nullptr;
    std::size_t count = 0;
    ZEBSysConverter::ConvertFromBase64(envelope.c_str() + start, bytes, count);
    std::string json(texts.json.size(), '\0');
    std::uint32_t length = static_cast<std::uint32_t>(json.size());
    VRNSysUncompress(bytes, static_cast<std::uint32_t>(count),
                     reinterpret_cast<unsigned char*>(json.data()), &length);
    std::free(bytes);
    std::shared_ptr<xcad::json::Storage> storage;
    if (FAILED(xcad::json::Parse(std::move(json), storage))) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(storage.get());
  }
  Count(state, texts.json.size(), static_cast<int>(state.range(1)));
}

// The services the text of a write passes through, alone: serializing a JSON document of the
// table, deflating, Base64 encoding.
void BM_WriteFloor(benchmark::State& state) {
  const Texts& texts =
      TextsFor(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
  std::shared_ptr<xcad::json::Storage> storage;
  xcad::json::Parse(std::string(texts.json), storage);
  for (auto _ : state) {
    std::string json = xcad::json::Serialize(storage->document, false, texts.json.size() + 64);
    std::string base64;
    xcad::interchange::CompressToBase64(json, base64);
    benchmark::DoNotOptimize(base64.data());
  }
  Count(state, texts.json.size(), static_cast<int>(state.range(1)));
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

// Peak resident memory that reading `envelope` adds, and what the table read keeps once the
// read is over, in MB; measured in a child process, so that the benchmark's own heap does not
// hide them.
struct ReadMemory {
  double peak_mb = -1;
  double table_mb = -1;
};

ReadMemory MeasureReadMemory(const std::string& envelope) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    VRNUnicodeString text(envelope);
    malloc_trim(0);
    {
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";
    }
    const long before = StatusKilobytes("VmRSS:");
    XCADMappingTable table;
    XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), table);
    const long peak = StatusKilobytes("VmHWM:");
    malloc_trim(0);
    const long kept = StatusKilobytes("VmRSS:");
    const long deltas[2] = {peak - before, kept - before};
    if (write(pipe_fds[1], deltas, sizeof deltas) != sizeof deltas) _exit(1);
    _exit(0);
  }
  close(pipe_fds[1]);
  long deltas[2] = {-1, -1};
  if (read(pipe_fds[0], deltas, sizeof deltas) != sizeof deltas) deltas[0] = deltas[1] = -1;
  close(pipe_fds[0]);
  waitpid(child, nullptr, 0);
  return {static_cast<double>(deltas[0]) / 1024.0, static_cast<double>(deltas[1]) / 1024.0};
}

// Peak memory of reading the 1,000,000-entry envelope, as a ratio to the JSON text.
void BM_ReadPeakMemory(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const Texts& texts = TextsFor(shape, 1000000);
  ReadMemory memory;
  for (auto _ : state) memory = MeasureReadMemory(texts.envelope);
  state.counters["peak_MB"] = memory.peak_mb;
  state.counters["table_MB"] = memory.table_mb;
  state.counters["json_MB"] = static_cast<double>(texts.json.size()) / 1e6;
  state.counters["peak_per_json"] =
      memory.peak_mb * 1024 * 1024 / static_cast<double>(texts.json.size());
}

void Sizes(benchmark::internal::Benchmark* b, bool with_envelope_flag) {
  for (int shape : {kOneReference, kSmallReferences, kPairs}) {
    for (int entries : {10000, 100000, 1000000}) {
      if (with_envelope_flag) {
        for (int enveloped : {0, 1}) b->Args({shape, entries, enveloped});
      } else {
        b->Args({shape, entries});
      }
    }
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Write)->Apply([](auto* b) { Sizes(b, true); })
    -> ArgNames({"shape", "entries", "env"});
BENCHMARK(BM_Read)->Apply([](auto* b) { Sizes(b, true); }) -> ArgNames({"shape", "entries", "env"});
BENCHMARK(BM_ReadThroughDocument)
    ->Apply([](auto* b) { Sizes(b, true); }) -> ArgNames({"shape", "entries", "env"});
BENCHMARK(BM_ReadFloor)->Apply([](auto* b) { Sizes(b, false); }) -> ArgNames({"shape", "entries"});
BENCHMARK(BM_WriteFloor)->Apply([](auto* b) { Sizes(b, false); }) -> ArgNames({"shape", "entries"});
BENCHMARK(BM_ReadPeakMemory)
    ->Arg(kOneReference)
    ->Arg(kSmallReferences)
    ->Arg(kPairs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The deflate level/library curve on the mapping text of 100,000 entries (references of one
// instance each): time and zlib-stream size of each candidate, with the size of zlib's level 6
// (the bytes Python's zlib.compress writes by default) as the reference.
enum DeflateLibrary { kLibdeflate = 0, kIsal = 1, kZlib = 2 };

std::size_t DeflateWith(int library, int level, const std::string& text,
                        std::vector<unsigned char>& out) {
  switch (library) {
    case kLibdeflate: {
      static thread_local libdeflate_compressor* compressors[13] = {};
      if (compressors[level] == nullptr) compressors[level] = libdeflate_alloc_compressor(level);
      out.resize(libdeflate_zlib_compress_bound(compressors[level], text.size()));
      return libdeflate_zlib_compress(compressors[level], text.data(), text.size(), out.data(),
                                      out.size());
    }
    case kIsal: {
      static const std::uint32_t kLevelBuffer[4] = {0, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                                    ISAL_DEF_LVL3_DEFAULT};
      std::vector<std::uint8_t> level_buffer(kLevelBuffer[level]);
      isal_zstream stream;
      isal_deflate_stateless_init(&stream);
      stream.level = static_cast<std::uint32_t>(level);
      stream.level_buf = level_buffer.empty() ? nullptr : level_buffer.data();
      stream.level_buf_size = static_cast<std::uint32_t>(level_buffer.size());
      stream.gzip_flag = IGZIP_ZLIB;
      stream.end_of_stream = 1;
      stream.flush = NO_FLUSH;
      out.resize(text.size() + text.size() / 8 + 4096);
      stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
      stream.avail_in = static_cast<std::uint32_t>(text.size());
      stream.next_out = out.data();
      stream.avail_out = static_cast<std::uint32_t>(out.size());
      if (isal_deflate_stateless(&stream) != COMP_OK) return 0;
      return stream.total_out;
    }
    default: {
      uLongf size = compressBound(static_cast<uLong>(text.size()));
      out.resize(size);
      if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                    static_cast<uLong>(text.size()), level) != Z_OK) {
        return 0;
      }
      return size;
    }
  }
}

void BM_DeflateCurve(benchmark::State& state) {
  const int library = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  const std::string& text = TextsFor(kPairs, static_cast<int>(state.range(2))).json;
  std::vector<unsigned char> out;
  std::size_t size = 0;
  for (auto _ : state) {
    size = DeflateWith(library, level, text, out);
    benchmark::DoNotOptimize(out.data());
  }
  std::vector<unsigned char> reference;
  const std::size_t zlib6 = DeflateWith(kZlib, 6, text, reference);
  if (size == 0) state.SkipWithError("deflate failed");
  // Python's zlib and the specified reader must both open the stream.
  uLongf inflated = static_cast<uLongf>(text.size());
  std::string back(text.size(), '\0');
  if (uncompress(reinterpret_cast<Bytef*>(back.data()), &inflated, out.data(),
                 static_cast<uLong>(size)) != Z_OK ||
      back != text) {
    state.SkipWithError("zlib cannot open the stream");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["stream_MB"] = static_cast<double>(size) / 1e6;
  state.counters["size_per_zlib6"] = static_cast<double>(size) / static_cast<double>(zlib6);
}
BENCHMARK(BM_DeflateCurve)
    ->ArgsProduct({{kLibdeflate}, {1, 2, 3, 4, 5, 6}, {1000, 100000}})
    ->ArgsProduct({{kIsal}, {0, 1, 2, 3}, {1000, 100000}})
    ->ArgsProduct({{kZlib}, {1, 6}, {1000, 100000}})
    ->ArgNames({"lib", "level", "entries"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Every aim of the interchange and stamp work, with its floor, measured in one run:
//   bench --benchmark_filter=Aims   (with DONOTUSE_ENABLEXSSGEN=1 for the stamp rate)
// Texts: 100,000 and 1,000,000 entries, references of one instance each. Python's figures come
// from /usr/bin/python3 running bench/python_reference.py (base64, zlib and json of the
// standard library) on the very envelope the library wrote.

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Best of `runs` timings of `body`; `prepare` runs untimed before each and `finish` after.
template <typename Prepare, typename Body, typename Finish>
double BestMilliseconds(int runs, Prepare prepare, Body body, Finish finish) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = Clock::now();
    body();
    const double elapsed = Milliseconds(Clock::now() - start);
    finish();
    if (best < 0 || elapsed < best) best = elapsed;
  }
  return best;
}

double ReadMilliseconds(const std::string& envelope, int runs) {
  std::unique_ptr<XCADMappingTable> table;
  VRNUnicodeString text;
  return BestMilliseconds(
      runs,
      [&] {
        text = VRNUnicodeString(envelope);
        table = std::make_unique<XCADMappingTable>();
      },
      [&] {
        XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), *table);
      },
      [&] { table.reset(); });
}

double WriteMilliseconds(XCADMappingTable& table, int runs) {
  VRNUnicodeString text;
  return BestMilliseconds(
      runs, [] {}, [&] { text = XCADMappingParser::TranslateToString(table); },
      [&] { text = VRNUnicodeString(); });
}

struct PythonFigures {
  double read_ms = -1;
  double write_ms = -1;
  double zlib6_bytes = -1;
  bool opened = false;
};

double NumberAfter(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

PythonFigures RunPython(const std::string& envelope) {
  PythonFigures figures;
  char path[] = "/tmp/xcad-bench-envelope-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return figures;
  const bool written =
      write(fd, envelope.data(), envelope.size()) == static_cast<ssize_t>(envelope.size());
  close(fd);
  if (written) {
    const std::string command =
        std::string("/usr/bin/python3 ") + XCAD_BENCH_DIR + "/python_reference.py " + path + " 3";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::string output;
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
      if (pclose(pipe) == 0) {
        figures.read_ms = NumberAfter(output, "read_ms");
        figures.write_ms = NumberAfter(output, "write_ms");
        figures.zlib6_bytes = NumberAfter(output, "zlib6_bytes");
        figures.opened = output.find("\"opened\": true") != std::string::npos;
      }
    }
  }
  unlink(path);
  return figures;
}

std::size_t PayloadBytes(const std::string& envelope) {
  const std::size_t start = envelope.find(':', envelope.find(':') + 1) + 1;
  std::size_t length = envelope.size() - start;
  std::size_t padding = 0;
  while (padding < 2 && length > padding && envelope[envelope.size() - 1 - padding] == '=') {
    ++padding;
  }
  return length / 4 * 3 - padding;
}

// Stamps of twenty parameters per second, over about half a second; -1 with generation off.
double StampsPerSecond() {
  if (!XCADSynchroStampServices::IsStampComputationEnabled()) return -1;
  const auto parameters = xcad::bench::TwentyParameters();
  VRNUnicodeString stamp;
  long count = 0;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(500)) {
    for (int i = 0; i < 1000; ++i) {
      XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp);
    }
    count += 1000;
  }
  return static_cast<double>(count) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Digest and Base64 of 100-byte texts per second: the library's stamp path, and a plain
// OpenSSL loop that reuses one context (EVP_DigestInit_ex, Update, Final, EVP_EncodeBlock).
std::vector<std::string> HundredByteTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) {
    std::string text = "PartNumber:SET:PRT-" + std::to_string(100000 + i) + "Revision:SET:A.";
    text.resize(100, 'x');
    texts.push_back(text);
  }
  return texts;
}

template <typename Digest>
double DigestsPerSecond(Digest digest) {
  const std::vector<std::string> texts = HundredByteTexts();
  double best = 0;
  for (int round = 0; round < 5; ++round) {
    constexpr int kCount = 200000;
    const auto start = Clock::now();
    for (int i = 0; i < kCount; ++i) digest(texts[i & 63]);
    const double rate = kCount / std::chrono::duration<double>(Clock::now() - start).count();
    if (rate > best) best = rate;
  }
  return best;
}

double LibraryDigestsPerSecond() {
  char out[xcad::codecs::kDigestBase64Length];
  return DigestsPerSecond([&](const std::string& text) {
    xcad::codecs::DigestBase64(text.data(), text.size(), out);
    benchmark::DoNotOptimize(out);
  });
}

double OpenSslDigestsPerSecond() {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const EVP_MD* md = EVP_sha256();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned char out[64];
  const double rate = DigestsPerSecond([&](const std::string& text) {
    unsigned int size = 0;
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, text.data(), text.size());
    EVP_DigestFinal_ex(ctx, digest, &size);
    EVP_EncodeBlock(out, digest, static_cast<int>(size));
    benchmark::DoNotOptimize(out);
  });
  EVP_MD_CTX_free(ctx);
  return rate;
}

void Report(benchmark::State& state, const char* name, double value, double aim, bool at_most) {
  const bool met = value >= 0 && (at_most ? value <= aim : value >= aim);
  state.counters[name] = value;
  std::printf("  %-34s %12.3f   aim %s %-10.3f %s\n", name, value, at_most ? "<=" : ">=", aim,
              met ? "met" : "MISSED");
  if (!met) xcad::bench::MissedAims().push_back(name);
}

void BM_Aims(benchmark::State& state) {
  for (auto _ : state) {
    // The small-object figures first, before the large tables fill the heap.
    const double stamps = StampsPerSecond();
    const double library_digests = LibraryDigestsPerSecond();
    const double openssl_digests = OpenSslDigestsPerSecond();
    const Texts& small = TextsFor(kPairs, 100000);
    const Texts& large = TextsFor(kPairs, 1000000);
    auto small_table = MakeTable(kPairs, 100000);
    auto large_table = MakeTable(kPairs, 1000000);

    const double read_small = ReadMilliseconds(small.envelope, 7);
    const double read_large = ReadMilliseconds(large.envelope, 3);
    const double write_small = WriteMilliseconds(*small_table, 7);
    const double write_large = WriteMilliseconds(*large_table, 3);
    const PythonFigures python = RunPython(small.envelope);
    const ReadMemory memory = MeasureReadMemory(large.envelope);
    const double peak_ratio = memory.peak_mb * 1024 * 1024 / static_cast<double>(large.json.size());
    // What a reader that streamed the inflated bytes into the parser would add at most: the
    // read of the plain text, whose buffer exists before the read (so its memory is not counted),
    // plus the compressed bytes it would hold during the whole parse.
    const ReadMemory plain = MeasureReadMemory(large.json);
    const double streamed_ratio =
        (plain.peak_mb * 1024 * 1024 + static_cast<double>(PayloadBytes(large.envelope))) /
        static_cast<double>(large.json.size());

    std::printf("\nAims (100,000 entries: JSON %.1f MB, envelope %.1f MB)\n",
                static_cast<double>(small.json.size()) / 1e6,
                static_cast<double>(small.envelope.size()) / 1e6);
    std::printf("  library read %.1f ms, write %.1f ms; Python read %.1f ms, write %.1f ms%s\n",
                read_small, write_small, python.read_ms, python.write_ms,
                python.opened ? "" : " (Python could NOT open the envelope)");
    std::printf("  1,000,000 entries: read %.1f ms, write %.1f ms; peak %.1f MB, table %.1f MB\n",
                read_large, write_large, memory.peak_mb, memory.table_mb);
    std::printf("  a streamed read would peak at about %.2f times the JSON text\n", streamed_ratio);
    std::printf("  stamps %.0f/s; digest+Base64 library %.0f/s, OpenSSL loop %.0f/s\n", stamps,
                library_digests, openssl_digests);
    Report(state, "read_per_python", read_small / python.read_ms, 0.25, true);
    Report(state, "write_per_python", write_small / python.write_ms, 0.2, true);
    Report(state, "read_1M_per_100k", read_large / read_small, 11, true);
    Report(state, "write_1M_per_100k", write_large / write_small, 11, true);
    Report(state, "read_peak_per_json", peak_ratio, 2.0, true);
    Report(state, "envelope_per_zlib6",
           static_cast<double>(PayloadBytes(small.envelope)) / python.zlib6_bytes, 1.15, true);
    Report(state, "stamps_per_second", stamps, 400000, false);
    Report(state, "digest_per_openssl", library_digests / openssl_digests, 0.95, false);
    // Everything above ran on this thread: the library starts none.
    Report(state, "threads_of_the_process", static_cast<double>(StatusKilobytes("Threads:")), 1,
           true);
    state.counters["python_opened"] = python.opened ? 1 : 0;
  }
  // A missed aim fails the benchmark (and the program's exit status), not only its line.
  if (!xcad::bench::MissedAims().empty()) {
    state.SkipWithError("aims missed (the program exits with 1)");
  }
}
BENCHMARK(BM_Aims)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
