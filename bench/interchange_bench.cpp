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

#include "BenchFixtures.h"
#include "InterchangeFixtures.h"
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

using namespace xcad::bench;

namespace {

// Callers pass the size of the plain JSON as `bytes`, also for enveloped runs, so the byte rates
// of both forms can be compared. The rate counter divides the total of entries by the elapsed
// time, and json_MB is in millions of bytes.
void Count(benchmark::State& state, std::size_t bytes, int entries) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["entries/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * entries, benchmark::Counter::kIsRate);
  state.counters["json_MB"] = static_cast<double>(bytes) / 1e6;
}

// The arguments are shape, entries and envelope flag, in the order Sizes registers them. The table
// is built once before the loop, and each iteration writes it again, so the figure holds the
// writing and the release of the text.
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
  // TextsFor is asked only for the size of the JSON, after the loop, so preparing the texts stays
  // out of the timing.
  Count(state, TextsFor(shape, entries).json.size(), entries);
  (void)bytes;
}

// Reading through the text's whole document (the JSON model's loader, then the private entry
// points), for comparison with the one pass.
void BM_ReadThroughDocument(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const int entries = static_cast<int>(state.range(1));
  const Texts& texts = TextsFor(shape, entries);
  const std::string& input = state.range(2) != 0 ? texts.envelope : texts.json;
  for (auto _ : state) {
    // The read takes its text by move and fills the table, so each iteration needs a new copy and
    // an empty table. Both are made with the clock stopped, as copying a large text would blur the
    // figure.
    state.PauseTiming();
    VRNUnicodeString text(input);
    auto table = std::make_unique<XCADMappingTable>();
    state.ResumeTiming();
    if (xcad::interchange::ReadText(std::move(text), VRNBaseUnknown(), *table, false) != S_OK)
      state.SkipWithError("read failed");
    state.PauseTiming();
    // The table is released with the clock stopped, so freeing up to a million entries does not
    // count as reading.
    table.reset();
    state.ResumeTiming();
  }
  Count(state, texts.json.size(), entries);
}

// The loop has the same steps and pauses as BM_ReadThroughDocument, so the two differ only in the
// read call. Keep them alike when changing one. Stopping and starting the clock has a cost of its
// own, which weighs most in the runs with two entries.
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
  // Finds the payload after the second colon: in "a:b:DATA" the colons are at 1 and 3, so it
  // starts at 4. With fewer than two colons npos + 1 wraps to 0 and the whole text would be
  // decoded.
  const std::size_t start = envelope.find(':', envelope.find(':') + 1) + 1;
  for (auto _ : state) {
    unsigned char* bytes = nullptr;
    std::size_t count = 0;
    ZEBSysConverter::ConvertFromBase64(envelope.c_str() + start, bytes, count);
    // The original size is known from the prepared JSON, so the buffer is right at once and the
    // floor includes no growing or second attempt.
    std::string json(texts.json.size(), '\0');
    std::uint32_t length = static_cast<std::uint32_t>(json.size());
    VRNSysUncompress(bytes, static_cast<std::uint32_t>(count),
                     reinterpret_cast<unsigned char*>(json.data()), &length);
    // The decoded bytes are released before parsing, as the inflated JSON is all that the next
    // step needs.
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
  // The document is parsed once before the loop. What an enveloped BM_Write takes beyond this
  // floor is the interchange's own cost, such as walking the table.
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

// Peak memory of reading the 1,000,000-entry envelope, as a ratio to the JSON text.
void BM_ReadPeakMemory(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const Texts& texts = TextsFor(shape, 1000000);
  ReadMemory memory;
  // Keeps the result of the last iteration. The benchmark is registered with one iteration, so
  // there is a single measurement and the time column matters little next to the counters.
  for (auto _ : state) memory = MeasureReadMemory(texts.envelope);
  state.counters["peak_MB"] = memory.peak_mb;
  state.counters["table_MB"] = memory.table_mb;
  state.counters["json_MB"] = static_cast<double>(texts.json.size()) / 1e6;
  // The peak is taken as units of 1024 * 1024 bytes, while json_MB counts millions. A peak of 100
  // for a JSON of 50,000,000 bytes gives 104857600 / 50000000, about 2.1, not the 2.0 that
  // dividing the two printed counters would suggest.
  state.counters["peak_per_json"] =
      memory.peak_mb * 1024 * 1024 / static_cast<double>(texts.json.size());
}

// Three shapes times three sizes make 9 runs, or 18 with the envelope flag. The order of the
// arguments must match the state.range indexes in the benchmarks, which read the shape from 0, the
// entries from 1 and the flag from 2.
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

// Apply passes only the benchmark, so the lambda supplies the flag of Sizes.
BENCHMARK(BM_Write)->Apply([](auto* b) { Sizes(b, true); })
    -> ArgNames({"shape", "entries", "env"});
BENCHMARK(BM_Read)->Apply([](auto* b) { Sizes(b, true); }) -> ArgNames({"shape", "entries", "env"});
// The small texts most reads are: one reference and its instance, plain and enveloped (the
// fixed costs of a read, which the large tables hide).
BENCHMARK(BM_Read)
    ->Args({kPairs, 2, 0})
    ->Args({kPairs, 2, 1})
    ->ArgNames({"shape", "entries", "env"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadThroughDocument)
    ->Apply([](auto* b) { Sizes(b, true); }) -> ArgNames({"shape", "entries", "env"});
// The floors take no envelope flag, because they include the Base64 and compression steps in every
// run. Compare them with the runs of BM_Read and BM_Write that have env 1.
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

// Compresses `text` into a zlib stream and returns its length, or 0 on failure. `out` is sized to
// the worst case and not cut afterwards, so only that many leading bytes are the stream. `level`
// must fit the library: it indexes 13 slots for libdeflate and 4 for ISA-L.
std::size_t DeflateWith(int library, int level, const std::string& text,
                        std::vector<unsigned char>& out) {
  switch (library) {
    case kLibdeflate: {
      // One compressor per level and thread, since a libdeflate compressor must not be used by two
      // threads at once. Reusing it means only the first call for a level pays for the allocation.
      static thread_local libdeflate_compressor* compressors[13] = {};
      if (compressors[level] == nullptr) compressors[level] = libdeflate_alloc_compressor(level);
      out.resize(libdeflate_zlib_compress_bound(compressors[level], text.size()));
      return libdeflate_zlib_compress(compressors[level], text.data(), text.size(), out.data(),
                                      out.size());
    }
    case kIsal: {
      // ISA-L needs a work buffer from the caller for levels 1 to 3, each with its own size. Level
      // 0 needs none and gets a null pointer.
      static const std::uint32_t kLevelBuffer[4] = {0, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                                    ISAL_DEF_LVL3_DEFAULT};
      std::vector<std::uint8_t> level_buffer(kLevelBuffer[level]);
      isal_zstream stream;
      // Must come before the assignments below, as it resets the fields of the stream to their
      // defaults.
      isal_deflate_stateless_init(&stream);
      stream.level = static_cast<std::uint32_t>(level);
      stream.level_buf = level_buffer.empty() ? nullptr : level_buffer.data();
      stream.level_buf_size = static_cast<std::uint32_t>(level_buffer.size());
      // Asks for the zlib header and checksum around the deflate data, so zlib's uncompress can
      // open the result like those of the other two libraries.
      stream.gzip_flag = IGZIP_ZLIB;
      stream.end_of_stream = 1;
      stream.flush = NO_FLUSH;
      // Room for the input, an eighth more and 4096 bytes: 1,000,000 bytes of text get 1,129,096.
      // A stream that does not fit ends in the 0 returned below.
      out.resize(text.size() + text.size() / 8 + 4096);
      stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
      stream.avail_in = static_cast<std::uint32_t>(text.size());
      stream.next_out = out.data();
      stream.avail_out = static_cast<std::uint32_t>(out.size());
      if (isal_deflate_stateless(&stream) != COMP_OK) return 0;
      return stream.total_out;
    }
    default: {
      // compress2 takes the capacity in `size` and leaves the stream length there. compressBound
      // covers the worst case, so the output cannot run out of room.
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
  // The reference size is computed after the loop and stays out of the timing. A size_per_zlib6 of
  // 0.9 means a stream a tenth smaller than zlib's at level 6.
  const std::size_t zlib6 = DeflateWith(kZlib, 6, text, reference);
  if (size == 0) state.SkipWithError("deflate failed");
  // Python's zlib and the specified reader must both open the stream.
  uLongf inflated = static_cast<uLongf>(text.size());
  // The buffer starts as zero bytes at the full text length. A stream that inflates to less leaves
  // zeros at the end, and the comparison with the text then fails.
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
// The ArgsProduct calls add up: 12 runs for libdeflate, 8 for ISA-L and 4 for zlib, each level
// with 1,000 and 100,000 entries.
BENCHMARK(BM_DeflateCurve)
    ->ArgsProduct({{kLibdeflate}, {1, 2, 3, 4, 5, 6}, {1000, 100000}})
    ->ArgsProduct({{kIsal}, {0, 1, 2, 3}, {1000, 100000}})
    ->ArgsProduct({{kZlib}, {1, 6}, {1000, 100000}})
    ->ArgNames({"lib", "level", "entries"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
