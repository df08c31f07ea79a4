// Throughput of the JSON model on a mapping-like document of about 20 MB: loading (copying and
// in place), compact serialization, walking it with typed reads, and building it with puts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"

namespace {

// With four instances each, the document has 20,000 references and 80,000 instances.
constexpr int kReferences = 20000;
constexpr int kInstancesPerReference = 4;

// A Base64-like stamp of 28 characters, different for every seed.
std::string Stamp(unsigned seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string stamp = "V3:";
  for (int i = 0; i < 28; ++i) {
    // A linear congruential step; unsigned overflow wraps by definition, so the stamps are the
    // same on every run. The symbol is taken from bit 16 upwards because the lowest bits of such a
    // generator repeat after a few steps. The mask gives 0 to 63, within the alphabet.
    seed = seed * 1103515245u + 12345u;
    stamp += kAlphabet[(seed >> 16) & 63];
  }
  return stamp;
}

// Id("X", 7, 0) gives "X-00000007-0000-0000-4a3b-9c1d2e3f4a5b", 38 characters. snprintf cuts
// longer results at 63.
std::string Id(const char* prefix, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, "%s-%08d-%04d-0000-4a3b-9c1d2e3f4a5b", prefix, a, b);
  return text;
}

// Builds from the inside out: each instance, array and reference is filled before it is put into
// its parent, so the result does not depend on whether a put copies or shares. DocumentText
// serializes the result once for the loading benchmarks, and BM_JsonBuildWithPuts times this
// function itself.
VRNOmxJsonObject BuildDocument() {
  VRNOmxJsonArray references;
  for (int r = 0; r < kReferences; ++r) {
    VRNOmxJsonObject reference;
    reference.PutBoolean("IsLocal", r != 0)
        .PutString("TesmoId", VRNUnicodeString(Id("T", r, 0)))
        .PutString("xCADId", VRNUnicodeString(Id("X", r, 0)))
        .PutString("XCADSynchroStamp", VRNUnicodeString(Stamp(static_cast<unsigned>(r))));
    // Every third reference has custom data, with two accented letters of two UTF-8 bytes each, so
    // the benchmarks also meet text outside ASCII.
    if (r % 3 == 0)
      reference.PutString("CustomData", "part;material=steel;finish=\xC3\xA9tam\xC3\xA9");
    VRNOmxJsonArray instances;
    for (int i = 0; i < kInstancesPerReference; ++i) {
      VRNOmxJsonObject instance;
      // RefId names the next reference, and the modulo sends the last one, 19999, back to 0, so
      // each value is the xCADId of a reference in the document.
      instance.PutString("xCADId", VRNUnicodeString(Id("XI", r, i)))
          .PutString("TesmoId", VRNUnicodeString(Id("TI", r, i)))
          .PutBoolean("IsLocal", true)
          .PutString("RefId", VRNUnicodeString(Id("X", (r + 1) % kReferences, 0)))
          .PutString("XCADSynchroStamp",
                     VRNUnicodeString(Stamp(static_cast<unsigned>(r * 31 + i + 7))));
      instances.PutJsonObject(instance);
    }
    reference.PutJsonArray("Instances", instances);
    references.PutJsonObject(reference);
  }
  VRNOmxJsonObject root;
  root.PutInteger("version", 12).PutJsonArray("References", references);
  return root;
}

const std::string& DocumentText() {
  // Built and serialized at the first call, then shared. The first benchmark to ask for it pays
  // for that before its timed loop.
  static const std::string text = BuildDocument().ToString().Utf8();
  return text;
}

void BM_JsonLoadCopying(benchmark::State& state) {
  // Made once and passed as a const lvalue, so each load must leave it intact and work on a copy.
  // The object dies at the end of each iteration with the clock running, so this figure includes
  // the release of the tree, unlike BM_JsonLoadInPlace.
  const VRNOmxUTF8String text{VRNUnicodeString(DocumentText())};
  for (auto _ : state) {
    VRNOmxJsonObject object;
    if (FAILED(object.LoadFromString(text))) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(object);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_JsonLoadCopying)->Unit(benchmark::kMillisecond);

void BM_JsonLoadInPlace(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The load takes this text by move, so every iteration needs a new one, made with the clock
    // stopped.
    VRNOmxUTF8String text{VRNUnicodeString(DocumentText())};
    VRNOmxJsonObject object;
    state.ResumeTiming();
    if (FAILED(object.LoadFromString(std::move(text)))) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(object);
    state.PauseTiming();
    object = VRNOmxJsonObject();  // the release of the tree is not part of the load
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_JsonLoadInPlace)->Unit(benchmark::kMillisecond);

void BM_JsonToString(benchmark::State& state) {
  VRNOmxJsonObject object;
  // Loaded once before the loop. On failure the function returns at once, so that no time is
  // reported for an object without the document.
  if (FAILED(object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(DocumentText()))))) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(object.ToString());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_JsonToString)->Unit(benchmark::kMillisecond);

void BM_JsonPrettyPrint(benchmark::State& state) {
  VRNOmxJsonObject object;
  if (FAILED(object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(DocumentText()))))) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(object.PrettyPrint());
  // Counts the bytes of the compact text, not of the indented output, so the rate compares
  // directly with that of BM_JsonToString.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_JsonPrettyPrint)->Unit(benchmark::kMillisecond);

// The mapping reader's access pattern: every reference and instance, every member typed-read.
void BM_JsonTypedReads(benchmark::State& state) {
  VRNOmxJsonObject object;
  if (FAILED(object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(DocumentText()))))) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) {
    VRNOmxJsonArray references;
    object.GetJsonArray("References", references);
    // Counts the reads that succeed: 4 per reference and 5 per instance, so 24 for a reference
    // with its instances and 480,000 for the document. Handing the sum to DoNotOptimize keeps the
    // compiler from dropping the checks.
    int read = 0;
    // Positions in the JSON array start at 1, so the loop runs up to and including Length().
    for (int r = 1; r <= references.Length(); ++r) {
      VRNOmxJsonObject reference;
      references.GetJsonObject(r, reference);
      VRNUnicodeString id, tesmo, stamp;
      bool local = false;
      read += SUCCEEDED(reference.GetString("xCADId", id)) +
              SUCCEEDED(reference.GetString("TesmoId", tesmo)) +
              SUCCEEDED(reference.GetBoolean("IsLocal", local)) +
              SUCCEEDED(reference.GetString("XCADSynchroStamp", stamp));
      // Two of three references have no CustomData and take the fallback, so both outcomes are
      // timed. This read is not in the count.
      benchmark::DoNotOptimize(reference.OptString("CustomData", "null"));
      VRNOmxJsonArray instances;
      reference.GetJsonArray("Instances", instances);
      for (int i = 1; i <= instances.Length(); ++i) {
        VRNOmxJsonObject instance;
        instances.GetJsonObject(i, instance);
        VRNUnicodeString ref_id;
        read += SUCCEEDED(instance.GetString("xCADId", id)) +
                SUCCEEDED(instance.GetString("TesmoId", tesmo)) +
                SUCCEEDED(instance.GetString("RefId", ref_id)) +
                SUCCEEDED(instance.GetBoolean("IsLocal", local)) +
                SUCCEEDED(instance.GetString("XCADSynchroStamp", stamp));
      }
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_JsonTypedReads)->Unit(benchmark::kMillisecond);

// The mapping writer's pattern: one object per reference and instance, put into arrays.
void BM_JsonBuildWithPuts(benchmark::State& state) {
  // The figure also holds the making of the identifiers and stamps and the release of the
  // document, so it is more than the cost of the puts alone.
  for (auto _ : state) benchmark::DoNotOptimize(BuildDocument());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_JsonBuildWithPuts)->Unit(benchmark::kMillisecond);

}  // namespace
