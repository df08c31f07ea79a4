// The read report's cost: the same texts read by the plain TranslateToMappingTable and by the
// overload that fills a report, with the logger off and no sink (the report then builds no log
// text and reads through the same fast path).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "VRNBaseUnknown.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace {

VRNUnicodeString U(const std::string& text) { return VRNUnicodeString(text); }

// 100,000 entries: references of four instances each, stamps of digest length.
const std::string& Text(bool enveloped) {
  // The static makes the first call build both texts and later calls return them; Read calls this
  // before its loop, so the build is not timed.
  static const auto texts = [] {
    XCADMappingTable table;
    int serial = 0;
    for (int r = 0; r < 20000; ++r) {
      const std::string id = "assembly-" + std::to_string(r) + ".asm";
      // Only r = 0 is not local, which makes it the root, since the reader refuses a second one.
      // The stamp letter cycles through 26 values: r = 27 gives 43 times 'B'.
      XCADMappingReference reference(U(id), U("PLM:prd:" + std::to_string(r) + "-A.1"),
                                     U("V3:" + std::string(43, 'A' + r % 26) + "="), U("null"),
                                     r != 0);
      for (int i = 0; i < 4; ++i) {
        // The serial runs on across references because the reader refuses a repeated identifier:
        // reference 1 starts at part-5.
        ++serial;
        reference.GetInstances().emplace_back(U("part-" + std::to_string(serial) + ".prt:1"),
                                              U("PLM:ins:" + std::to_string(serial) + "-B.1"),
                                              U("V3:" + std::string(43, 'a' + serial % 26) + "="),
                                              U(id), U("null"), true);
      }
      table.GetReferences().push_back(reference);
    }
    const std::string envelope = XCADMappingParser::TranslateToString(table).Utf8();
    // The envelope is opened in place in a copy, so both returned texts come from the same table.
    VRNUnicodeString json(envelope);
    XCADMappingParser::TryDecompressMT(json);
    return std::make_pair(json.Utf8(), envelope);
  }();
  return enveloped ? texts.second : texts.first;
}

void Read(benchmark::State& state, bool with_report) {
  const std::string& input = Text(state.range(0) != 0);
  for (auto _ : state) {
    // Each iteration needs its own text, because the read is given it by move, and an empty table,
    // because a read appends and would meet its own identifiers again.
    state.PauseTiming();
    VRNUnicodeString text(input);
    auto table = std::make_unique<XCADMappingTable>();
    state.ResumeTiming();
    HRESULT status;
    if (with_report) {
      // The report is built and destroyed while the clock runs, so its own cost is counted.
      XCADMappingReadReport report;
      status = XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), *table,
                                                          report);
      benchmark::DoNotOptimize(report.references);
    } else {
      status =
          XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), *table);
    }
    if (status != S_OK) state.SkipWithError("read failed");
    // Freeing the table's entries is kept out of the measured time.
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  // 20,000 references with 4 instances each make 20,000 * 5 = 100,000 entries per iteration.
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 100000,
                                                   benchmark::Counter::kIsRate);
}

void BM_ReadPlain100k(benchmark::State& state) { Read(state, false); }
void BM_ReadWithReport100k(benchmark::State& state) { Read(state, true); }

BENCHMARK(BM_ReadPlain100k)->Arg(0)->Arg(1)->ArgName("env")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWithReport100k)->Arg(0)->Arg(1)->ArgName("env")->Unit(benchmark::kMillisecond);

}  // namespace
