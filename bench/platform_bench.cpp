/*
 * Measures the speed of taking the character count of a 1,048,576-character ASCII text, reported
 * as bytes per second.
 */
#include <benchmark/benchmark.h>

#include "VRNUnicodeString.h"

namespace {

void BM_UnicodeStringLength(benchmark::State& state) {
  const VRNUnicodeString text(std::string(static_cast<std::size_t>(state.range(0)), 'a'));
  for (auto _ : state) benchmark::DoNotOptimize(text.GetLengthInChar());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnicodeStringLength)->Arg(1 << 20);

}  // namespace
