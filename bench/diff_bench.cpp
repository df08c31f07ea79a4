// The comparison of two tables of 100,000 entries (references with one instance each) that
// differ in 1% of their entries: renames, moves and changed stamps.
#include <benchmark/benchmark.h>

#include <string>

#include "XCADMappingDiff.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace {

// Builds the same table for both sides, except that `changed` edits entries chosen by i % 100:
// remainder 1 renames a reference, 2 changes its stamp and 3 moves an instance. With 50,000
// references that makes 500 edits of each kind.
XCADMappingTable MakeTable(int references, bool changed) {
  XCADMappingTable table;
  XCADMappingReferenceList& list = table.GetReferences();
  list.reserve(static_cast<std::size_t>(references));
  for (int i = 0; i < references; ++i) {
    const std::string n = std::to_string(i);
    const bool renamed = changed && i % 100 == 1;
    // Reference 101 is "Part-101" before and "Renamed-101" after, while its second identifier
    // stays "T-101" on both sides.
    const std::string id = (renamed ? "Renamed-" : "Part-") + n;
    const char* stamp = changed && i % 100 == 2 ? "V3:TkVXU1RBTVA=" : "V3:QUJDREVGR0hJSktM";
    XCADMappingReference reference(id.c_str(), ("T-" + n).c_str(), stamp, "", i != 0);
    list.push_back(reference);
  }
  for (int i = 0; i < references; ++i) {
    // Instance i sits in reference i / 2, or the next one when it moved.
    const int owner = (i / 2 + (changed && i % 100 == 3 ? 1 : 0)) % references;
    const std::string n = std::to_string(i);
    list[static_cast<std::size_t>(owner)].GetInstances().emplace_back(
        ("Inst-" + n).c_str(), ("TI-" + n).c_str(), "V3:QUJDREVGR0hJSktM", "", "", true);
  }
  return table;
}

void BM_Diff100k(benchmark::State& state) {
  XCADMappingTable before = MakeTable(50000, false);
  XCADMappingTable after = MakeTable(50000, true);
  std::size_t changes = 0;
  for (auto _ : state) {
    // A new diff for every iteration, so each comparison starts from an empty result. Its
    // destruction is timed too.
    XCADMappingDiff diff;
    XCADMappingDiff::Compare(before, after, diff);
    changes = diff.GetChanges().size();
    benchmark::DoNotOptimize(changes);
  }
  state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_Diff100k)->Unit(benchmark::kMillisecond);

void BM_DiffToJson100k(benchmark::State& state) {
  XCADMappingTable before = MakeTable(50000, false);
  XCADMappingTable after = MakeTable(50000, true);
  XCADMappingDiff diff;
  // Compared once before the loop, so only the conversion to JSON is timed.
  XCADMappingDiff::Compare(before, after, diff);
  for (auto _ : state) {
    VRNUnicodeString json;
    diff.ToJson("old", "new", json);
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_DiffToJson100k)->Unit(benchmark::kMillisecond);

}  // namespace
