// Stamp computation throughput. Stamp generation is read once, when the library is loaded,
// so run the bench program with DONOTUSE_ENABLEXSSGEN defined for the map-form stamp:
//   DONOTUSE_ENABLEXSSGEN=1 bench --benchmark_filter=Stamp
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "BenchFixtures.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"
#include "XCADSynchroStampServices.h"

namespace {

using xcad::bench::TwentyParameters;

void BM_MapStamp20Parameters(benchmark::State& state) {
  // The switch is checked before the loop, so a run without it reports an error instead of timing
  // refusals.
  if (!XCADSynchroStampServices::IsStampComputationEnabled()) {
    state.SkipWithError("stamp generation is off: run with DONOTUSE_ENABLEXSSGEN=1");
    return;
  }
  // Built once outside the loop, so that only the stamp computation is timed.
  const auto parameters = TwentyParameters();
  VRNUnicodeString stamp;
  for (auto _ : state) {
    if (XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp) != S_OK) {
      state.SkipWithError("stamp computation failed");
      // SkipWithError marks the run as failed but does not leave the loop, so the break is needed.
      break;
    }
    benchmark::DoNotOptimize(stamp);
  }
  state.counters["stamps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapStamp20Parameters);

// Unlike the map-form bench, this one does not check the switch, so it also runs when the variable
// is not defined.
void BM_CEDerivedStamp(benchmark::State& state) {
  const VRNUnicodeString ce_stamp("CESv1(x'00112233445566778899AABBCCDDEEFF')");
  VRNUnicodeString stamp;
  for (auto _ : state) {
    XCADSynchroStampServices::GetXSSFromCES(ce_stamp, stamp);
    benchmark::DoNotOptimize(stamp);
  }
  // One stamp is derived per iteration, so the iteration rate is the stamp rate.
  state.counters["stamps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CEDerivedStamp);

}  // namespace
