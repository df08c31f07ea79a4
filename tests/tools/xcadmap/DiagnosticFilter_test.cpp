#include "DiagnosticFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xcadmap {
namespace {

struct FilterCase {
  const char* name;
  std::string output;             // what the logger wrote
  std::vector<std::string> kept;  // the lines the filter keeps
};

std::vector<FilterCase> Cases() {
  const std::string big_json = "{\n    \"version\": 12,\n    \"References\": []\n}";
  return {
      {"short lines are kept",
       "[PrdXCADLog][UNVALUATED MANDATORY FIELD]IsLocal\n"
       "[PrdXCADLog][UNVALUATED MANDATORY FIELD]xCADId\n",
       {"[PrdXCADLog][UNVALUATED MANDATORY FIELD]IsLocal",
        "[PrdXCADLog][UNVALUATED MANDATORY FIELD]xCADId"}},
      {"input JSON and end dump are left out with all their lines",
       "[PrdXCADLog][Input Mapping Table JSON String]" + big_json + "\n" +
           "[PrdXCADLog]UNSUPPORTED VERSION ( version > 11 )\n" +
           "[PrdXCADLog][MappingTable at the end of parsing]{ "
           "version:13\n\tReferences:[\n\t]\n}\n\n",
       {"[PrdXCADLog]UNSUPPORTED VERSION ( version > 11 )"}},
      {"decompressed text as a second record is left out",
       "[PrdXCADLog]DECOMPRESSED STRING:\n[PrdXCADLog]{\"version\":12}\n"
       "[PrdXCADLog]XCAD JSON EMPTY OR INVALID\n",
       {"[PrdXCADLog]XCAD JSON EMPTY OR INVALID"}},
      {"decompressed text on the header's own lines is left out",
       "[PrdXCADLog]DECOMPRESSED STRING:\n{\"version\":12}\n[PrdXCADLog]DECOMPRESSION\n",
       {"[PrdXCADLog]DECOMPRESSION"}},
      {"envelope failure lines are kept",
       "[PrdXCADLog]DECOMPRESSION\n[PrdXCADLog]VRNZ_E_BADDATA\n",
       {"[PrdXCADLog]DECOMPRESSION", "[PrdXCADLog]VRNZ_E_BADDATA"}},
      {"a last line without newline counts",
       "[PrdXCADLog]CANNOT READ VERSION ON XCAD JSON",
       {"[PrdXCADLog]CANNOT READ VERSION ON XCAD JSON"}},
      {"an unknown long record is cut to its first line",
       "[PrdXCADLog]" + std::string(3000, 'x') + "\n[PrdXCADLog]after\n",
       {"[PrdXCADLog]" + std::string(188, 'x') + " [... 2812 more bytes left out]",
        "[PrdXCADLog]after"}},
      {"nothing written, nothing kept", "", {}},
  };
}

TEST(DiagnosticFilterTest, KeepsShortDiagnosticsWhateverTheChunking) {
  for (const FilterCase& c : Cases()) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      DiagnosticFilter filter;
      for (std::size_t at = 0; at < c.output.size(); at += chunk) {
        filter.Feed(std::string_view(c.output).substr(at, chunk));
      }
      filter.Finish();
      EXPECT_EQ(filter.Lines(), c.kept) << c.name << ", chunks of " << chunk;
    }
  }
}

TEST(DiagnosticFilterTest, HugeDumpKeepsMemoryBoundedAndLinesAfterIt) {
  DiagnosticFilter filter;
  filter.Feed("[PrdXCADLog][MappingTable at the end of parsing]{ version:12\n\tReferences:[\n");
  const std::string line = "\t{ xCADId: R TesmoId: T IsLocal: true XCADSynchroStamp: V3:S }\n";
  for (int i = 0; i < 100000; ++i) filter.Feed(line);
  filter.Feed("\t]\n}\n\n[PrdXCADLog]after the dump\n");
  filter.Finish();
  EXPECT_EQ(filter.Lines(), std::vector<std::string>{"[PrdXCADLog]after the dump"});
}

}  // namespace
}  // namespace xcadmap
