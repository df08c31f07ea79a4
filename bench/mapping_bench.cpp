/*
 * Times three uses of an in-memory mapping table: finding an instance by its identifier, dumping
 * the whole table as text and adding references one by one. The first two work on a table that
 * MakeTable fills before the timed loop, while the third fills an empty table in every iteration.
 * The item counts turn the times into rates per entry and rest on MakeTable's two instances per
 * reference, so they must change with it.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "XCADLogger.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace {

// A table of `count` references, each with two instances, appended through the live lists.
XCADMappingTable MakeTable(int count) {
  XCADMappingTable table;
  // Must be bound as a reference, since a copy of the list would leave the returned table empty.
  XCADMappingReferenceList& references = table.GetReferences();
  references.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string id = "Reference-" + std::to_string(i);
    XCADMappingReference reference(id.c_str(), ("T" + id).c_str(), "V3:QUJDREVGR0hJSktM", "",
                                   i != 0);
    for (int j = 0; j < 2; ++j) {
      const std::string instance_id = id + "-Instance-" + std::to_string(j);
      reference.GetInstances().emplace_back(instance_id.c_str(), ("T" + instance_id).c_str(),
                                            "V3:QUJDREVGR0hJSktM", id.c_str(), "", true);
    }
    references.push_back(reference);
  }
  return table;
}

void BM_MappingLookupLastInstance(benchmark::State& state) {
  XCADMappingTable table = MakeTable(static_cast<int>(state.range(0)));
  // For 10000 references this is "Reference-9999-Instance-1", the last entry appended. A search
  // from the front passes all the others first, hence the 20,000 items counted per lookup.
  const std::string last = "Reference-" + std::to_string(state.range(0) - 1) + "-Instance-1";
  const VRNUnicodeString id(last.c_str());
  XCADMappingInstance out;
  for (auto _ : state) benchmark::DoNotOptimize(table.GetInstanceFromXCADId(id, out));
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_MappingLookupLastInstance)->Arg(10000);

void BM_MappingTableDump(benchmark::State& state) {
  XCADMappingTable table = MakeTable(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(XCADLogger::ToString(table));
  // One reference and its two instances make 3 entries, so 30,000 per dump for the argument 10000.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_MappingTableDump)->Arg(10000);

void BM_MappingAddReference(benchmark::State& state) {
  for (auto _ : state) {
    // The table starts empty in each iteration, so the time averages over adding to tables of 0 to
    // 999 references and includes their release. The identifiers are all different, so no addition
    // meets a duplicate.
    XCADMappingTable table;
    for (int i = 0; i < state.range(0); ++i) {
      const std::string id = "R" + std::to_string(i);
      XCADMappingReference reference(id.c_str(), id.c_str(), "", "", true);
      benchmark::DoNotOptimize(table.AddReference(reference));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MappingAddReference)->Arg(1000);

}  // namespace
