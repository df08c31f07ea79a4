// The benchmark program: runs the benchmarks asked for and exits with 1 when a figure missed its
// aim (BM_Aims), naming the aims missed on standard error; 0 otherwise.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchAims.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& missed = xcad::bench::MissedAims();
  if (missed.empty()) return 0;
  std::fprintf(stderr, "bench: %zu aim(s) missed:", missed.size());
  for (const auto& name : missed) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 1;
}
