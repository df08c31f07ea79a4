// Runs the built xcadmap program as a user would, on small fixtures and on the bundled
// examples, and checks its exit status and fragments of what it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Tool() {
  const char* tool = std::getenv("XCADMAP");
  return tool != nullptr ? tool : "";
}

std::string Data(const std::string& name) {
  const char* dir = std::getenv("XCADMAP_DATA");
  return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

std::string Example(const std::string& name) { return xcad::test::ExamplesDir() + "/" + name; }

std::string TempPath(const std::string& name) { return testing::TempDir() + "xcadmap_" + name; }

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Variables that change what the library does; each run starts without them.
const char* const kControlledVariables[] = {"ActivateXCADLogger", "DONOTUSE_ENABLEXSSGEN",
                                            "RollBackMappingVersion",
                                            "XCADMAP_RESTARTED_FOR_STAMPS"};

// Runs the tool with `args`, `input` on standard input, and `env` added to the environment.
Outcome RunTool(const std::vector<std::string>& args, const std::string& input = "",
                const std::vector<std::string>& env = {}) {
  Outcome outcome;
  static int counter = 0;
  const std::string base =
      TempPath(std::to_string(xcadmap_test::ProcessId()) + "_" + std::to_string(++counter));
  const std::string in_path = base + ".in", out_path = base + ".out", err_path = base + ".err";
  WriteFile(in_path, input);
  std::vector<std::string> unset(std::begin(kControlledVariables), std::end(kControlledVariables));
  outcome.status = xcadmap_test::RunProgram(Tool(), args, env, unset, in_path, out_path, err_path);
  if (outcome.status < 0) ADD_FAILURE() << "cannot run " << Tool();
  outcome.out = xcad::test::ReadFile(out_path);
  outcome.err = xcad::test::ReadFile(err_path);
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return outcome;
}

std::string Describe(const std::vector<std::string>& args, const Outcome& outcome) {
  std::ostringstream text;
  text << "xcadmap";
  for (const std::string& arg : args) text << ' ' << arg;
  text << "\n--- exit " << outcome.status << "\n--- stdout\n"
       << outcome.out.substr(0, 4000) << "\n--- stderr\n"
       << outcome.err.substr(0, 4000);
  return text.str();
}

// Runs the tool's cases where the host can start it with redirected streams.
class XcadmapCliTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Tool().empty()) GTEST_SKIP() << "XCADMAP does not name the tool";
  }
};

struct CliCase {
  std::vector<std::string> args;
  int status;
  std::vector<std::string> out_has;
  std::vector<std::string> err_has = {};
  std::vector<std::string> out_lacks = {};
  std::string input = "";
  std::vector<std::string> env = {};
};

void Expect(const CliCase& c) {
  const Outcome outcome = RunTool(c.args, c.input, c.env);
  const std::string what = Describe(c.args, outcome);
  EXPECT_EQ(outcome.status, c.status) << what;
  for (const std::string& fragment : c.out_has) {
    EXPECT_NE(outcome.out.find(fragment), std::string::npos) << "stdout lacks: " << fragment << "\n"
                                                             << what;
  }
  for (const std::string& fragment : c.err_has) {
    EXPECT_NE(outcome.err.find(fragment), std::string::npos) << "stderr lacks: " << fragment << "\n"
                                                             << what;
  }
  for (const std::string& fragment : c.out_lacks) {
    EXPECT_EQ(outcome.out.find(fragment), std::string::npos) << "stdout has: " << fragment << "\n"
                                                             << what;
  }
}

TEST_F(XcadmapCliTest, HelpAndUsage) {
  const std::vector<CliCase> cases = {
      {{"--help"}, 0, {"show", "check", "pack", "unpack", "diff", "stamp", "--log"}},
      {{"show", "--help"}, 0, {"FILE"}},
      {{"check", "--help"}, 0, {"FILE"}},
      {{"pack", "--help"}, 0, {"FILE"}},
      {{"unpack", "--help"}, 0, {"FILE"}},
      {{"diff", "--help"}, 0, {"OLD", "NEW", "--json"}},
      {{"stamp", "--help"}, 0, {"--ce", "PARAMETER"}},
      {{}, 2, {}, {"xcadmap: "}},
      {{"frobnicate"}, 2, {}, {"xcadmap: "}},
      {{"show"}, 2, {}, {"FILE"}},
      {{"diff", Data("v12_small.json")}, 2, {}, {"NEW"}},
      {{"stamp"}, 2, {}, {"--ce"}},
      {{"stamp", "--ce", "x", "A=1"}, 2, {}, {"xcadmap: "}},
      {{"stamp", "=1"}, 2, {}, {"without a name"}},
      {{"stamp", "A=1", "A=2"}, 2, {}, {"given twice: 'A'"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

TEST_F(XcadmapCliTest, InputErrorsNameTheFileAndExitTwo) {
  const std::vector<CliCase> cases = {
      {{"show", Data("no_such_file.json")},
       2,
       {},
       {"no_such_file.json: No such file or directory"}},
      {{"show", Data("")}, 2, {}, {"is a directory"}},
      {{"show", Data("not_json.txt")}, 2, {}, {"not_json.txt: not a mapping text"}},
      {{"show", Data("array.json")}, 2, {}, {"array.json: not a mapping text"}},
      {{"show", Data("no_version.json")}, 2, {}, {"integer \"version\""}},
      {{"show", Data("v13.json")}, 2, {}, {"unsupported format version 13"}},
      {{"show", Data("damaged.envelope.txt")}, 2, {}, {"damaged.envelope.txt: damaged envelope"}},
      {{"show", Data("baddata.envelope.txt")}, 2, {}, {"damaged envelope", "VRNZ_E_"}},
      {{"show", Data("missing_keys.json")},
       2,
       {},
       {"missing_keys.json: not a valid mapping table of version 12 (the reader stopped after 1 "
        "reference)",
        "'xcadmap check'"}},
      {{"diff", Data("duplicate_refs.json"), Data("v12_small.json")},
       2,
       {},
       {"duplicate_refs.json: not a valid mapping table of version 12 (the reader stopped after 2 "
        "references)"}},
      {{"pack", Data("v13.json")}, 2, {}, {"v13.json: unsupported"}},
      {{"unpack", Data("not_json.txt")}, 2, {}, {"not a mapping text"}},
      {{"diff", Data("v12_small.json"), Data("no_such_file.json")}, 2, {}, {"no_such_file.json"}},
      {{"show", "-"}, 2, {}, {"standard input: not a mapping text"}, {}, "garbage"},
      {{"show", "-"}, 2, {}, {"standard input: "}, {}, ""},
  };
  for (const CliCase& c : cases) Expect(c);
}

TEST_F(XcadmapCliTest, ShowPrintsSummaryAndDump) {
  const std::vector<CliCase> cases = {
      {{"show", Data("v12_small.json")},
       0,
       {"format version: 12\n", "envelope: no\n", "references: 2\n", "instances: 2\n",
        "root reference: Assembly1\n", "{ version:12\n\tReferences:[\n",
        "\t{ xCADId: Assembly1 TesmoId: T-ASM-1 IsLocal: false XCADSynchroStamp: V3:QUJDREVG }\n",
        "\t\t{ xCADId: Inst2 TesmoId: T-I-2 IsLocal: true RefId: Part1 XCADSynchroStamp: "
        "V0:SU5TVDI= }\n",
        "\t]\n}\n"}},
      {{"show", Data("v8_small.json")}, 0, {"format version: 8\n", "references: 2\n"}},
      {{"show", Data("v6_small.json")},
       0,
       {"format version: 6\n", "references: 1\n", "instances: 2\n", "root reference: Assembly1"}},
      {{"show", Data("v12_empty.json")},
       0,
       {"references: 0\n", "root reference: (none)\n", "{ version:12\n\tReferences:[\n\t]\n}\n"}},
      {{"show", "-"}, 0, {"references: 2\n"}, {}, {}, xcad::test::ReadFile(Data("v12_small.json"))},
      // The library's own lines appear with --log, on standard error only.
      {{"--log", "show", Data("v13.json")},
       2,
       {},
       {"[PrdXCADLog]UNSUPPORTED VERSION"},
       {"[PrdXCADLog]"}},
      {{"show", Data("v12_small.json")},
       0,
       {"references: 2"},
       {},
       {"[PrdXCADLog]"},
       "",
       {"ActivateXCADLogger=1"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

// show writes the dump reference by reference; the text is the library's dump of the table.
TEST_F(XcadmapCliTest, ShowDumpIsTheLibrarysDump) {
  for (const char* fixture : {"v12_small.json", "v6_small.json", "v12_empty.json"}) {
    XCADMappingTable table;
    ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(
                  VRNUnicodeString(xcad::test::ReadFile(Data(fixture))), VRNBaseUnknown(), table),
              S_OK);
    const std::string dump = XCADLogger::ToString(table).Utf8();
    const Outcome shown = RunTool({"show", Data(fixture)});
    ASSERT_EQ(shown.status, 0) << Describe({"show", fixture}, shown);
    const std::size_t start = shown.out.find("{ version:");
    ASSERT_NE(start, std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.substr(start), dump) << fixture;
  }
}

TEST_F(XcadmapCliTest, CheckReportsEachFileWithTheLibrarysDiagnostics) {
  const std::vector<CliCase> cases = {
      {{"check", Data("v12_small.json"), Data("v8_small.json"), Data("v6_small.json")},
       0,
       {"v12_small.json: OK\n", "v8_small.json: OK\n", "v6_small.json: OK\n"}},
      {{"check", Data("v12_small.json"), Data("missing_keys.json")},
       1,
       {"v12_small.json: OK\n", "missing_keys.json: FAILED 0x80004005",
        "  [PrdXCADLog][UNVALUATED MANDATORY FIELD]IsLocal\n",
        "  [PrdXCADLog][UNVALUATED MANDATORY FIELD]xCADId\n"},
       {},
       {"Input Mapping Table JSON String", "MappingTable at the end of parsing"}},
      {{"check", Data("v13.json")},
       1,
       {"FAILED 0x80004005", "unsupported format version 13",
        "[PrdXCADLog]UNSUPPORTED VERSION ( version > 11 )"}},
      {{"check", Data("no_version.json")}, 1, {"[PrdXCADLog]CANNOT READ VERSION ON XCAD JSON"}},
      {{"check", Data("baddata.envelope.txt")},
       1,
       {"FAILED 0x", "damaged envelope", "[PrdXCADLog]DECOMPRESSION\n"}},
      {{"check", Data("v12_small.json"), Data("no_such_file.json")},
       2,
       {"v12_small.json: OK\n"},
       {"no_such_file.json: No such file or directory"}},
      // --log also passes the library's raw lines to standard error.
      {{"--log", "check", Data("v13.json")},
       1,
       {"UNSUPPORTED VERSION"},
       {"[PrdXCADLog][MappingTable at the end of parsing]"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

TEST_F(XcadmapCliTest, PackAndUnpackRoundTrip) {
  for (const char* fixture : {"v12_small.json", "v8_small.json", "v6_small.json"}) {
    const Outcome packed = RunTool({"pack", Data(fixture)});
    ASSERT_EQ(packed.status, 0) << Describe({"pack", fixture}, packed);
    EXPECT_EQ(packed.out.rfind("V12:", 0), 0u) << packed.out;
    EXPECT_EQ(packed.out.find("[PrdXCADLog]"), std::string::npos);
    // Exactly the stored text: the library's own reader takes it as it is.
    ASSERT_FALSE(packed.out.empty());
    EXPECT_NE(packed.out.back(), '\n');
    XCADMappingTable table;
    EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(packed.out),
                                                         VRNBaseUnknown(), table),
              S_OK);

    // The envelope reads back as the same table.
    const Outcome shown = RunTool({"show", "-"}, packed.out);
    ASSERT_EQ(shown.status, 0) << Describe({"show", "-"}, shown);
    EXPECT_NE(shown.out.find("envelope: yes\n"), std::string::npos) << shown.out;
    const Outcome same = RunTool({"diff", Data(fixture), "-"}, packed.out);
    EXPECT_EQ(same.status, 0) << Describe({"diff", fixture, "-"}, same);

    const Outcome unpacked = RunTool({"unpack", "-"}, packed.out);
    ASSERT_EQ(unpacked.status, 0) << Describe({"unpack", "-"}, unpacked);
    EXPECT_EQ(unpacked.out.find('{'), 0u) << unpacked.out;
    EXPECT_NE(unpacked.out.find("\"version\": 12"), std::string::npos) << unpacked.out;
    const Outcome again = RunTool({"diff", Data(fixture), "-"}, unpacked.out);
    EXPECT_EQ(again.status, 0) << Describe({"diff", fixture, "-"}, again);
  }
  Expect({{"pack", Data("v12_small.json")}, 0, {"V11:"}, {}, {}, "", {"RollBackMappingVersion=1"}});
}

TEST_F(XcadmapCliTest, DiffListsAddedRemovedAndChanged) {
  const std::vector<CliCase> cases = {
      {{"diff", Data("v12_small.json"), Data("v12_small.json")}, 0, {"no differences\n"}},
      {{"diff", Data("v12_small.json"), Data("v12_changed.json")},
       1,
       {"~ reference \"Assembly1\": CustomData \"assembly data\" -> \"new data\"\n",
        "~ instance \"Inst1\" in reference \"Assembly1\": TesmoId \"T-I-1\" -> \"T-I-1b\", "
        "XSSVersion 3 -> 1\n",
        "+ instance \"Inst3\" in reference \"Assembly1\"\n",
        "- instance \"Inst2\" in reference \"Assembly1\"\n", "+ reference \"Part2\"\n",
        "- reference \"Part1\"\n",
        "differences: references 1 added, 1 removed, 1 changed; instances 1 added, 1 removed, 1 "
        "changed\n"}},
      {{"diff", "--json", Data("v12_small.json"), Data("v12_changed.json")},
       1,
       {"\"differences\": [",
        "{\"change\": \"added\", \"object\": \"reference\", \"xCADId\": "
        "\"Part2\"}",
        "{\"change\": \"changed\", \"object\": \"instance\", \"reference\": \"Assembly1\", "
        "\"xCADId\": \"Inst1\", \"fields\": {\"TesmoId\": {\"old\": \"T-I-1\", \"new\": "
        "\"T-I-1b\"}, \"XSSVersion\": {\"old\": 3, \"new\": 1}}}",
        "\"summary\": {\"references\": {\"added\": 1, \"removed\": 1, \"changed\": 1}",
        "\"equal\": false\n}\n"}},
      {{"diff", "--json", Data("v12_small.json"), Data("v12_small.json")},
       0,
       {"\"differences\": [],", "\"equal\": true"}},
      {{"diff", Data("v8_small.json"), Data("v8_small.json")}, 0, {"no differences"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

// The JSON output is one valid JSON object, whatever characters the identifiers hold.
TEST_F(XcadmapCliTest, DiffJsonIsValidJson) {
  const Outcome outcome =
      RunTool({"diff", "--json", Data("v12_small.json"), Data("v12_escapes.json")});
  ASSERT_EQ(outcome.status, 1) << Describe({"diff", "--json"}, outcome);
  VRNOmxJsonObject document;
  ASSERT_EQ(document.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(outcome.out))), S_OK)
      << outcome.out;
  ASSERT_TRUE(document.IsValidJsonObject());
  VRNOmxJsonArray differences;
  ASSERT_GE(document.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("differences")), differences),
            0);
  // Two references and two instances removed, one reference and one instance added.
  EXPECT_EQ(differences.Length(), 6);
  bool found = false;
  for (int i = 1; i <= differences.Length(); ++i) {
    VRNOmxJsonObject entry;
    ASSERT_GE(differences.GetJsonObject(i, entry), 0);
    VRNUnicodeString id;
    entry.GetString(VRNOmxKeyString(VRNUnicodeString("xCADId")), id);
    found |= id.Utf8() ==
             "quote\" back\\slash\ttab\x01"
             "ctl \xc3\xa9";
  }
  EXPECT_TRUE(found) << outcome.out;
}

TEST_F(XcadmapCliTest, StampCommands) {
  const Outcome ce = RunTool({"stamp", "--ce", "CESv1(x'0001')"});
  ASSERT_EQ(ce.status, 0) << Describe({"stamp", "--ce"}, ce);
  EXPECT_EQ(ce.out.rfind("V0XSS:", 0), 0u) << ce.out;
  EXPECT_NE(ce.out, RunTool({"stamp", "--ce", "CESv1(x'0002')"}).out);

  // The map form works without the user enabling stamp computation; the order of the
  // parameters does not change the stamp, a set and an unset parameter differ.
  const Outcome ab = RunTool({"stamp", "A=xyz", "B"});
  ASSERT_EQ(ab.status, 0) << Describe({"stamp", "A=xyz", "B"}, ab);
  EXPECT_FALSE(ab.out.empty());
  EXPECT_EQ(ab.out.find(':'), std::string::npos) << "a bare stamp: " << ab.out;
  EXPECT_EQ(RunTool({"stamp", "B", "A=xyz"}).out, ab.out);
  EXPECT_NE(RunTool({"stamp", "A=xyz", "B="}).out, ab.out);
  const Outcome enabled = RunTool({"stamp", "A=xyz", "B"}, "", {"DONOTUSE_ENABLEXSSGEN=1"});
  EXPECT_EQ(enabled.out, ab.out);
  // A restarted program that still lacks the switch stops instead of restarting again.
  Expect({{"stamp", "A=xyz"},
          2,
          {},
          {"stamp computation stays disabled"},
          {},
          "",
          {"XCADMAP_RESTARTED_FOR_STAMPS=1"}});
}

TEST_F(XcadmapCliTest, BundledExamples) {
  if (xcad::test::ExamplesDir().empty() ||
      xcad::test::ReadFile(Example("v12_assembly.json")).empty()) {
    GTEST_SKIP() << "no bundled examples";
  }
  std::vector<std::string> all;
  for (int version = 6; version <= 12; ++version) {
    const std::string path = Example("v" + std::to_string(version) + "_assembly.json");
    all.push_back(path);
    Expect({{"show", path}, 0, {"format version: " + std::to_string(version) + "\n"}});
  }
  all.push_back(Example("v12_assembly.envelope.txt"));
  std::vector<std::string> check = {"check"};
  check.insert(check.end(), all.begin(), all.end());
  Expect({check, 0, {"v12_assembly.envelope.txt: OK\n"}});
  Expect({{"show", Example("v12_assembly.envelope.txt")}, 0, {"envelope: yes\n"}});
  Expect({{"diff", Example("v12_assembly.json"), Example("v12_assembly.envelope.txt")},
          0,
          {"no differences"}});
}

}  // namespace
