// Runs the built xcadmap program as a user would, on small fixtures and on the bundled
// examples, and checks its exit status and fragments of what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DiffCases.h"
#include "TestSupport.h"
#include "ToolRunner.h"
#include "ToolTest.h"
#include "XCADProcessSwitches.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxKeyString.h"
#include "VRNOmxUTF8String.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

namespace {

using namespace xcadmap_test;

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
      {{"--help"},
       0,
       {"show", "check", "find", "pack", "unpack", "diff", "report", "stamp", "help", "completion",
        "--log", "--max-input", "named pipe (FIFO)", "waits for its writer"}},
      {{"show", "--help"}, 0, {"FILE", "--summary", "--json"}},
      {{"check", "--help"}, 0, {"FILE", "--json", "--jobs"}},
      {{"find", "--help"}, 0, {"FILE", "ID"}},
      {{"report", "--help"}, 0, {"FILE", "--output"}},
      {{"help"}, 0, {"Usage: xcadmap", "completion"}},
      {{"help", "diff"}, 0, {"Usage: xcadmap diff", "--stat", "--quiet"}},
      {{"help", "shwo"}, 2, {}, {"did you mean 'show'?"}},
      {{"help", "zz"}, 2, {}, {"xcadmap: error: 'zz' is not an xcadmap command"}},
      // Mistyped commands and options get the nearest name.
      {{"shwo", Data("v12_small.json")},
       2,
       {},
       {"'shwo' is not an xcadmap command; did you mean 'show'?"}},
      {{"--log", "chekc", "x"}, 2, {}, {"did you mean 'check'?"}},
      {{"diff", "--jsno", "a", "b"},
       2,
       {},
       {"unknown option '--jsno' for 'diff'; did you mean '--json'?"}},
      {{"check", "--jbos", "2", "x"}, 2, {}, {"did you mean '--jobs'?"}},
      {{"--max-inptu", "1G", "show", "x"}, 2, {}, {"did you mean '--max-input'?"}},
      {{"frobnicate"}, 2, {}, {"'frobnicate' is not an xcadmap command (commands: show check"}},
      {{"check", "-j", "0", "x"}, 2, {}, {"xcadmap: "}},
      {{"show", "--summary", "--json", "x"}, 2, {}, {"xcadmap: "}},
      {{"diff", "--stat", "--quiet", "a", "b"}, 2, {}, {"xcadmap: "}},
      {{"report", "a", "b", "c"}, 2, {}, {"xcadmap: "}},
      {{"completion", "tcsh"}, 2, {}, {"xcadmap: "}},
      {{"--max-input", "lots", "show", "x"}, 2, {}, {"--max-input takes a size", "not 'lots'"}},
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
      {{"stamp", "=1"}, 2, {}, {"the parameter '=1' has no name"}},
      {{"stamp", "A=1", "A=2"}, 2, {}, {"the parameter 'A' is given twice"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

// A file that cannot be read is an error of the system (2); a text refused for what it holds is
// a negative answer (1). Both are told in the one diagnostic form.
TEST_F(XcadmapCliTest, InputErrorsNameTheFile) {
  const std::vector<CliCase> cases = {
      {{"show", Data("no_such_file.json")},
       2,
       {},
       {"no_such_file.json: error: No such file or directory\n"}},
      {{"show", Data("")}, 2, {}, {": error: Is a directory\n"}},
      // The library's reason, the place where the reader stopped, the kind and the status.
      {{"show", Data("not_json.txt")},
       1,
       {},
       {"not_json.txt:1:1: error: The text is not JSON", "[not-json, 0x80004005 E_FAIL]\n"}},
      {{"show", Data("array.json")},
       1,
       {},
       {"array.json: error: The text is JSON but not an object"}},
      {{"show", Data("no_version.json")}, 1, {}, {"no_version.json: error: ", "\"version\""}},
      {{"show", Data("v13.json")},
       1,
       {},
       {"v13.json: error: Version 13 is not supported", "[unsupported-version, 0x"}},
      {{"show", Data("damaged.envelope.txt")},
       1,
       {},
       {"damaged.envelope.txt: error: The envelope", "[damaged-envelope, 0x"}},
      {{"show", Data("baddata.envelope.txt")},
       1,
       {},
       {"baddata.envelope.txt: error: The envelope", "damaged"}},
      {{"show", Data("missing_keys.json")},
       1,
       {},
       {"missing_keys.json:5:5: error: ", "lacks the mandatory keys \"IsLocal\", \"xCADId\""}},
      {{"diff", Data("duplicate_refs.json"), Data("v12_small.json")},
       1,
       {},
       {"duplicate_refs.json:4:3: error: ", "repeats the XCAD identifier \"A\""}},
      {{"pack", Data("v13.json")}, 1, {}, {"v13.json: error: "}},
      {{"unpack", Data("not_json.txt")}, 1, {}, {"not_json.txt:1:1: error: "}},
      {{"diff", Data("v12_small.json"), Data("no_such_file.json")},
       2,
       {},
       {"no_such_file.json: error: "}},
      {{"show", "-"}, 1, {}, {"standard input:1:1: error: The text is not JSON"}, {}, "garbage"},
      {{"show", "-"}, 1, {}, {"standard input: error: "}, {}, ""},
      // Names with control characters are quoted in the one-line errors, as git quotes them.
      // (Windows refuses such a name as invalid rather than missing: the reason is not checked.)
      {{"show", Data("no\nsuch\tfile.json")}, 2, {}, {"no\\nsuch\\tfile.json\": error: "}},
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
       1,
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

TEST_F(XcadmapCliTest, CheckReportsEachFileFromTheReadReport) {
  const std::vector<CliCase> cases = {
      {{"check", Data("v12_small.json"), Data("v8_small.json"), Data("v6_small.json")},
       0,
       {"v12_small.json: OK\n", "v8_small.json: OK\n", "v6_small.json: OK\n"}},
      {{"check", Data("v12_small.json"), Data("missing_keys.json")},
       1,
       {"v12_small.json: OK\n",
        "missing_keys.json:5:5: error: Reference (element 2 of \"References\") lacks the "
        "mandatory keys \"IsLocal\", \"xCADId\" (missing or not of its type). [missing-key, "
        "0x80004005 E_FAIL]\n"},
       {},
       {"[PrdXCADLog]"}},
      {{"check", Data("duplicate_refs.json")},
       1,
       {"duplicate_refs.json:4:3: error: ", "\"A\"", "\"T-A\"",
        "[duplicate-id, 0x80004005 E_FAIL]"},
       {},
       {"(element \"A\")"}},
      {{"check", Data("v13.json")}, 1, {"v13.json: error: Version 13 is not supported"}},
      {{"check", Data("baddata.envelope.txt")},
       1,
       {"baddata.envelope.txt: error: ", "envelope", "[damaged-envelope, 0x"}},
      // A syntax error on line 4 of a pretty-printed text is told with its place.
      {{"check", "-"},
       1,
       {"standard input:4:38: error: The text is not JSON"},
       {},
       {},
       "{\n  \"version\": 12,\n  \"References\": [\n    {\"xCADId\": \"A\", \"TesmoId\": \"T-A\" "
       "\"IsLocal\": true}\n  ]\n}\n"},
      {{"check", Data("v12_small.json"), Data("no_such_file.json")},
       2,
       {"v12_small.json: OK\n"},
       {"no_such_file.json: error: No such file or directory\n"}},
      // The logger's switch in the environment changes nothing: check reads with it off.
      {{"check", Data("v13.json")},
       1,
       {"v13.json: error: "},
       {},
       {"[PrdXCADLog]"},
       "",
       {"ActivateXCADLogger=1"}},
      // --log passes the library's lines to standard error, and only there.
      {{"--log", "check", Data("v13.json")},
       1,
       {"v13.json: error: "},
       {"[PrdXCADLog]UNSUPPORTED VERSION ( version > 11 )\n",
        "[PrdXCADLog][MappingTable at the end of parsing]{ version:13"},
       {"[PrdXCADLog]"}},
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
        "\"summary\": {\"references\": {\"added\": 1, \"removed\": 1, \"changed\": 1, "
        "\"renamed\": 0, \"moved\": 0, \"ambiguous\": 0}",
        "\"equal\": false\n}\n"}},
      {{"diff", "--json", Data("v12_small.json"), Data("v12_small.json")},
       0,
       {"\"differences\": [],", "\"equal\": true"}},
      {{"diff", Data("v8_small.json"), Data("v8_small.json")}, 0, {"no differences"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

// "differences: ..." and "fields: ..." lines as --stat writes them for a case's expected kinds
// and fields, built from the case table alone.
std::string ExpectedStat(const xcad::test::DiffCase& c) {
  if (c.kinds.empty()) return "no differences\n";
  std::string text = "differences:";
  for (const char* object : {"reference", "instance"}) {
    std::string counts;
    for (const char* kind : {"renamed", "moved", "added", "removed", "changed", "ambiguous"}) {
      const auto n = std::count(c.kinds.begin(), c.kinds.end(), std::string(object) + "." + kind);
      if (n > 0) counts += (counts.empty() ? " " : ", ") + std::to_string(n) + " " + kind;
    }
    text += std::string(object[0] == 'r' ? " references" : "; instances") +
            (counts.empty() ? " none" : counts);
  }
  text += "\n";
  if (!c.fields.empty()) {
    // Cases change each field at most once, so the order is that of the fields.
    std::string fields;
    for (const char* field :
         {"TesmoId", "RefId", "IsLocal", "XCADSynchroStamp", "XSSVersion", "CustomData"}) {
      if (std::count(c.fields.begin(), c.fields.end(), field) == 0) continue;
      const std::string name = std::string(field) == "XCADSynchroStamp" ? "stamp"
                               : std::string(field) == "XSSVersion"     ? "stamp version"
                                                                        : field;
      fields += (fields.empty() ? "fields: 1 " : ", 1 ") + name;
    }
    text += fields + "\n";
  }
  return text;
}

// The table of cases gives the same kinds and fields in the text, in --stat and in --json.
TEST_F(XcadmapCliTest, DiffCasesAgreeInEveryForm) {
  const std::vector<xcad::test::DiffCase> cases = xcad::test::ReadDiffCases();
  ASSERT_GE(cases.size(), 7u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = c.kinds.empty() ? 0 : 1;
    const Outcome text = RunTool({"diff", c.old_path, c.new_path});
    EXPECT_EQ(text.status, status) << text.err;
    for (const std::string& line : c.text) {
      EXPECT_NE(text.out.find(line + "\n"), std::string::npos) << line << "\n" << text.out;
    }
    const Outcome stat = RunTool({"diff", "--stat", c.old_path, c.new_path});
    EXPECT_EQ(stat.status, status);
    EXPECT_EQ(stat.out, ExpectedStat(c));
    // The text is one line per change followed by the --stat lines.
    ASSERT_GE(text.out.size(), stat.out.size());
    EXPECT_EQ(text.out.substr(text.out.size() - stat.out.size()), stat.out);
    const std::string changes = text.out.substr(0, text.out.size() - stat.out.size());
    EXPECT_EQ(static_cast<std::size_t>(std::count(changes.begin(), changes.end(), '\n')),
              c.kinds.size())
        << changes;

    const Outcome json = RunTool({"diff", "--json", c.old_path, c.new_path});
    EXPECT_EQ(json.status, status);
    VRNOmxJsonObject document;
    ASSERT_EQ(document.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(json.out))), S_OK)
        << json.out;
    VRNOmxJsonArray differences;
    ASSERT_GE(document.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("differences")), differences),
              0);
    std::vector<std::string> kinds;
    for (int i = 1; i <= differences.Length(); ++i) {
      VRNOmxJsonObject entry;
      ASSERT_GE(differences.GetJsonObject(i, entry), 0);
      VRNUnicodeString object, change;
      entry.GetString(VRNOmxKeyString(VRNUnicodeString("object")), object);
      entry.GetString(VRNOmxKeyString(VRNUnicodeString("change")), change);
      kinds.push_back(object.Utf8() + "." + change.Utf8());
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.kinds);
  }
}

// git runs a diff driver with PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE (and
// NEW-PATH INFO for a renamed file); /dev/null stands for a side that does not exist. The
// driver exits 0 whatever it finds: git takes another status for a failure of the driver.
TEST_F(XcadmapCliTest, DiffAsGitExternalDriver) {
  const std::string base = xcad::test::TestDataDir() + "/diff/base.json";
  const std::string move = xcad::test::TestDataDir() + "/diff/move.json";
  const std::string hex = "0123456789abcdef0123456789abcdef01234567";
  const std::vector<CliCase> cases = {
      {{"diff", "vault/a.env", base, hex, "100644", move, hex, "100644"},
       0,
       {"diff --xcadmap a/vault/a.env b/vault/a.env\n",
        "> moved instance \"BRK-0045:1\" from \"A.asm\" to \"B.asm\"\n",
        "differences: references none; instances 1 moved\n"}},
      {{"diff", "a.env", base, hex, "100644", move, hex, "100644", "b.env", "similarity index 90%"},
       0,
       {"diff --xcadmap a/a.env b/b.env\n", "1 moved"}},
      {{"diff", "--stat", "new.env", "/dev/null", ".", ".", base, hex, "100644"},
       0,
       {"differences: references 4 added; instances 4 added\n"},
       {},
       {"format version"}},
      {{"diff", "old.env", base, hex, "100644", "/dev/null", ".", "."},
       0,
       {"- reference \"A.asm\"\n", "references 4 removed"}},
      {{"diff", "same.env", base, hex, "100644", base, hex, "100644"}, 0, {"no differences\n"}},
      {{"diff", "a", "b", "c"}, 2, {}, {"git's external diff"}},
      {{"diff", "bad.env", Data("not_json.txt"), hex, "100644", base, hex, "100644"},
       1,
       {},
       {"not_json.txt"}},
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
  // The marker of the restart the tool once made changes nothing: it runs once, as it is.
  const Outcome marked = RunTool({"stamp", "A=xyz", "B"}, "", {"XCADMAP_RESTARTED_FOR_STAMPS=1"});
  EXPECT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.out, ab.out);
}

// The tool runs in one process: no source of it starts a program (itself included), so that
// enabling stamps or anything else never takes a restart.
TEST(XcadmapSources, NoneStartsAProcess) {
  const std::regex starts_process(
      R"(\b(exec[lv]p?e?|_w?spawn\w*|posix_spawnp?|v?fork|CreateProcess\w*|ShellExecute\w*|)"
      R"(_?w?popen|system|RestartSelf)\()");
  if (!std::filesystem::is_directory(XCADMAP_SOURCE_DIR)) GTEST_SKIP() << "no sources here";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(XCADMAP_SOURCE_DIR)) {
    const std::string text = xcad::test::ReadFile(entry.path().string());
    ++files;
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, starts_process))
        << entry.path().filename().string() << ": " << found.str();
  }
  EXPECT_GT(files, 10);
}

// The help ends with the library's process switches, every one of its table.
TEST_F(XcadmapCliTest, HelpListsTheProcessSwitches) {
  const Outcome help = RunTool({"--help"});
  ASSERT_EQ(help.status, 0);
  ASSERT_GT(XCADProcessSwitches::Count(), 10u);
  // The help is wrapped: its words with single spaces.
  std::string words;
  for (const char c : help.out) {
    const bool space = c == ' ' || c == '\n';
    if (space && !words.empty() && words.back() == ' ') continue;
    words += space ? ' ' : c;
  }
  for (std::size_t i = 0; i < XCADProcessSwitches::Count(); ++i) {
    const XCADProcessSwitch* entry = XCADProcessSwitches::Get(i);
    EXPECT_NE(help.out.find(std::string("\n  ") + entry->name + "\n"), std::string::npos)
        << entry->name;
    const std::string described = std::string(entry->effect) + " (" + entry->values + "; read at " +
                                  entry->read + "; unset: " + entry->default_value + ")";
    EXPECT_NE(words.find(described), std::string::npos) << entry->name;
  }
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
    Expect({{"show", "--json", path}, 0, {"\"version\":" + std::to_string(version) + ","}});
  }
  all.push_back(Example("v12_assembly.envelope.txt"));
  std::vector<std::string> check = {"check"};
  check.insert(check.end(), all.begin(), all.end());
  Expect({check, 0, {"v12_assembly.envelope.txt: OK\n"}});
  check.insert(check.begin() + 1, "--json");
  Expect({check, 0, {"\"ok\":true"}, {}, {"\"ok\":false"}});
  Expect({{"show", Example("v12_assembly.envelope.txt")}, 0, {"envelope: yes\n"}});
  Expect({{"diff", Example("v12_assembly.json"), Example("v12_assembly.envelope.txt")},
          0,
          {"no differences"}});
}

// The schemas compiled into the tool: listed, printed whole, a wrong name refused with the
// nearest one.
TEST_F(XcadmapCliTest, SchemaCommand) {
  const std::vector<CliCase> cases = {
      {{"schema"}, 0, {"mapping\n", "mapping-v6\n", "mapping-v12\n", "xcadmap-check\n"}},
      {{"schema", "mapping-v6"},
       0,
       {"{\n  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\"", "\"const\": 6",
        "\"RefInstances\"", "}\n"}},
      {{"schema", "xcadmap-diff.schema.json"}, 0, {"\"differences\""}},
      {{"schema", "maping-v12"}, 2, {}, {"did you mean 'mapping-v12'?"}},
      {{"schema", "nothing-like-it"}, 2, {}, {"'xcadmap schema' lists them"}},
      {{"schema", "mapping", "mapping-v6"}, 2, {}, {"xcadmap: "}},
      {{"help", "schema"}, 0, {"NAME", "mapping-v6"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

// Loads `text` as a JSON object (a list is wrapped as the member "list" of one).
bool LoadJson(const std::string& text, VRNOmxJsonObject& document) {
  return document.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(text))) >= 0 &&
         document.IsValidJsonObject();
}

std::string JsonString(const VRNOmxJsonObject& object, const char* key) {
  VRNUnicodeString value;
  object.GetString(VRNOmxKeyString(VRNUnicodeString(key)), value);
  return value.Utf8();
}

int JsonInteger(const VRNOmxJsonObject& object, const char* key) {
  int value = -12345;
  object.GetInteger(VRNOmxKeyString(VRNUnicodeString(key)), value);
  return value;
}

TEST_F(XcadmapCliTest, CheckJsonParsesBack) {
  const std::vector<std::string> args = {"check",
                                         "--json",
                                         Data("v12_small.json"),
                                         Data("missing_keys.json"),
                                         Data("no_such_file.json"),
                                         Data("duplicate_refs.json")};
  const Outcome outcome = RunTool(args);
  ASSERT_EQ(outcome.status, 2) << Describe(args, outcome);
  VRNOmxJsonObject document;
  ASSERT_TRUE(LoadJson("{\"list\": " + outcome.out + "}", document)) << outcome.out;
  VRNOmxJsonArray list;
  ASSERT_GE(document.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("list")), list), 0);
  ASSERT_EQ(list.Length(), 4);
  VRNOmxJsonObject good, bad, missing, duplicate;
  ASSERT_GE(list.GetJsonObject(4, duplicate), 0);
  EXPECT_EQ(JsonString(duplicate, "xcadId"), "A");
  EXPECT_EQ(JsonString(duplicate, "kind"), "duplicate-id");
  EXPECT_EQ(JsonInteger(duplicate, "line"), 4);
  EXPECT_EQ(JsonInteger(duplicate, "column"), 3);
  ASSERT_GE(list.GetJsonObject(1, good), 0);
  ASSERT_GE(list.GetJsonObject(2, bad), 0);
  ASSERT_GE(list.GetJsonObject(3, missing), 0);
  bool ok = false;
  good.GetBoolean(VRNOmxKeyString(VRNUnicodeString("ok")), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(JsonString(good, "file"), Data("v12_small.json"));
  EXPECT_EQ(JsonString(good, "status"), "0x00000000");
  EXPECT_EQ(JsonString(good, "reason"), "");
  EXPECT_EQ(JsonString(good, "kind"), "none");
  ok = true;
  bad.GetBoolean(VRNOmxKeyString(VRNUnicodeString("ok")), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(JsonString(bad, "status"), "0x80004005");
  EXPECT_EQ(JsonString(bad, "statusName"), "E_FAIL");
  EXPECT_EQ(JsonString(bad, "kind"), "missing-key");
  EXPECT_NE(JsonString(bad, "reason").find("lacks the mandatory keys"), std::string::npos);
  EXPECT_EQ(JsonInteger(bad, "line"), 5);
  EXPECT_EQ(JsonInteger(bad, "column"), 5);
  EXPECT_EQ(JsonString(missing, "reason"), "No such file or directory");
  EXPECT_NE(outcome.out.find("\"statusName\":null,\"kind\":null"), std::string::npos);
  EXPECT_NE(outcome.err.find("no_such_file.json: error: No such file or directory"),
            std::string::npos);
}

// Values holding control characters (an escape sequence would rewrite the terminal) are shown
// escaped in every text for people, as JSON string literals.
TEST_F(XcadmapCliTest, ControlCharactersOfValuesAreShownEscaped) {
  const std::string entry =
      "{\"xCADId\":\"A\\u001b[2J\",\"TesmoId\":\"T\\u0007\",\"IsLocal\":false,"
      "\"XCADSynchroStamp\":\"V3:Q\\u001b\",\"Instances\":[{\"xCADId\":\"I\\u001b]0;x\\u0007\","
      "\"TesmoId\":\"U\",\"RefId\":\"R\\r\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:Q\"}]}";
  const std::string text = "{\"version\":12,\"References\":[" + entry + "]}";
  const std::string twice = "{\"version\":12,\"References\":[" + entry + "," + entry + "]}";
  const struct {
    std::vector<std::string> args;
    const std::string& input;
    std::vector<std::string> shown;
  } cases[] = {
      {{"show", "-"},
       text,
       {"root reference: \"A\\u001b[2J\"\n", "{ xCADId: \"A\\u001b[2J\" TesmoId: \"T\\u0007\"",
        "XCADSynchroStamp: V3:\"Q\\u001b\" }", "{ xCADId: \"I\\u001b]0;x\\u0007\" TesmoId: U",
        "RefId: \"R\\r\" XCADSynchroStamp: V3:Q }"}},
      {{"show", "--summary", "-"}, text, {"root reference: \"A\\u001b[2J\"\n"}},
      {{"check", "-"}, twice, {"reference \"A\\u001b[2J\" is the root"}},
      {{"show", "-"}, twice, {"reference \"A\\u001b[2J\" is the root"}},
      {{"find", "-", "U"}, text, {"instance \"I\\u001b]0;x\\u0007\" in reference"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunTool(c.args, c.input);
    const std::string all = outcome.out + outcome.err;
    for (const std::string& shown : c.shown) {
      EXPECT_NE(all.find(shown), std::string::npos) << Describe(c.args, outcome);
    }
    for (const char c_byte : all) {
      const auto byte = static_cast<unsigned char>(c_byte);
      EXPECT_FALSE(byte < 0x20 && byte != '\n' && byte != '\t')
          << static_cast<int>(byte) << " in " << Describe(c.args, outcome);
    }
  }
}

// -j N gives the same bytes as one file at a time, in the order given, on both streams.
TEST_F(XcadmapCliTest, CheckInParallelEqualsSerial) {
  const char* fixtures[] = {"v12_small.json",      "missing_keys.json", "v6_small.json",
                            "no_such_file.json",   "v13.json",          "baddata.envelope.txt",
                            "duplicate_refs.json", "v8_small.json",     "not_json.txt"};
  std::vector<std::string> files;
  for (int round = 0; round < 6; ++round) {
    for (const char* fixture : fixtures) files.push_back(Data(fixture));
  }
  for (const bool json : {false, true}) {
    for (const bool log : {false, true}) {
      std::vector<std::string> serial = {"check"};
      if (log) serial.insert(serial.begin(), "--log");
      if (json) serial.push_back("--json");
      std::vector<std::string> parallel = serial;
      parallel.insert(parallel.end(), {"-j", "4"});
      serial.insert(serial.end(), files.begin(), files.end());
      parallel.insert(parallel.end(), files.begin(), files.end());
      const Outcome one = RunTool(serial);
      const Outcome four = RunTool(parallel);
      EXPECT_EQ(one.status, 2) << Describe(serial, one);
      EXPECT_EQ(four.status, one.status);
      EXPECT_EQ(four.out, one.out) << "json " << json << " log " << log;
      EXPECT_EQ(four.err, one.err) << "json " << json << " log " << log;
      // In the order given: the first lines are those of the first fixtures.
      if (!json) {
        EXPECT_EQ(one.out.rfind(Data("v12_small.json") + ": OK\n", 0), 0u) << one.out;
      }
    }
  }
}

TEST_F(XcadmapCliTest, ShowSummaryAndJson) {
  Expect({{"show", "--summary", Data("v12_small.json")},
          0,
          {"format version: 12\n", "references: 2\n", "root reference: Assembly1\n"},
          {},
          {"{ version:"}});
  const Outcome outcome = RunTool({"show", "--json", Data("v12_escapes.json")});
  ASSERT_EQ(outcome.status, 0) << Describe({"show", "--json"}, outcome);
  VRNOmxJsonObject document;
  ASSERT_TRUE(LoadJson(outcome.out, document)) << outcome.out;
  EXPECT_EQ(JsonInteger(document, "version"), 12);
  VRNOmxJsonArray references;
  ASSERT_GE(document.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("References")), references), 0);
  // The identifiers come back whole, whatever characters they hold.
  XCADMappingTable table;
  ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(
                VRNUnicodeString(xcad::test::ReadFile(Data("v12_escapes.json"))), VRNBaseUnknown(),
                table),
            S_OK);
  ASSERT_EQ(references.Length(), static_cast<int>(table.GetReferences().size()));
  int position = 1;
  for (auto& reference : table.GetReferences()) {
    VRNOmxJsonObject entry;
    ASSERT_GE(references.GetJsonObject(position++, entry), 0);
    EXPECT_EQ(JsonString(entry, "xCADId"), reference.GetXCADID().Utf8());
    EXPECT_EQ(JsonString(entry, "TesmoId"), reference.GetTesmoID().Utf8());
    VRNOmxJsonArray instances;
    ASSERT_GE(entry.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("Instances")), instances), 0);
    EXPECT_EQ(instances.Length(), static_cast<int>(reference.GetInstances().size()));
  }
}

TEST_F(XcadmapCliTest, FindMatchesEitherIdentifier) {
  const std::vector<CliCase> cases = {
      {{"find", Data("v12_small.json"), "Part1"},
       0,
       {"reference \"Part1\" TesmoId \"T-PRT-1\"\n"},
       {},
       {"instance"}},
      {{"find", Data("v12_small.json"), "T-I-2", "Assembly1"},
       0,
       {"reference \"Assembly1\" TesmoId \"T-ASM-1\"\n",
        "instance \"Inst2\" in reference \"Assembly1\" TesmoId \"T-I-2\" RefId \"Part1\"\n"}},
      {{"find", Data("v12_small.json"), "nothing-like-it"}, 1, {}},
      {{"find", Data("no_such_file.json"), "x"}, 2, {}, {"No such file"}},
      {{"find", Data("v12_small.json")}, 2, {}, {"ID"}},
  };
  for (const CliCase& c : cases) Expect(c);
}

TEST_F(XcadmapCliTest, DiffStatAndQuiet) {
  const std::vector<CliCase> cases = {
      {{"diff", "--stat", Data("v12_small.json"), Data("v12_changed.json")},
       1,
       {"differences: references 1 added, 1 removed, 1 changed; instances 1 added, 1 removed, 1 "
        "changed\n"},
       {},
       {"~ ", "+ ", "- "}},
      {{"diff", "--stat", Data("v12_small.json"), Data("v12_small.json")}, 0, {"no differences\n"}},
      {{"diff", "--stat", Data("v8_small.json"), Data("v12_small.json")},
       1,
       {"format version 8 -> 12"}},
  };
  for (const CliCase& c : cases) Expect(c);
  const Outcome differ =
      RunTool({"diff", "--quiet", Data("v12_small.json"), Data("v12_changed.json")});
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out, "");
  const Outcome same = RunTool({"diff", "-q", Data("v12_small.json"), Data("v12_small.json")});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
}

// Texts over the limit are refused with one line, before they are held.
// Texts over the limit are refused with one line, before they are held: refused for what they
// hold, like any text the library refuses.
TEST_F(XcadmapCliTest, InputLimit) {
  const std::string small = xcad::test::ReadFile(Data("v12_small.json"));
  const std::string limit = std::to_string(small.size() - 1);
  const std::vector<CliCase> cases = {
      {{"--max-input", limit, "show", Data("v12_small.json")},
       1,
       {},
       {"v12_small.json: error: The text is larger than the input limit of " + limit +
        " bytes. [over-limit]\n"}},
      {{"--max-input", limit, "show", "-"},
       1,
       {},
       {"standard input: error: The text is larger than the input limit of"},
       {},
       small},
      {{"--max-input", std::to_string(small.size()), "show", "-"},
       0,
       {"references: 2"},
       {},
       {},
       small},
      {{"--max-input", "1K", "check", Data("v12_small.json")}, 0, {"OK"}},
      // An envelope that announces more than the limit is refused before it is opened.
      {{"show", "-"},
       1,
       {},
       {"standard input: error: The envelope holds 64 GiB, over the input limit of 1 GiB. "
        "[over-limit]\n"},
       {},
       "V12:68719476736:eJwDAAAAAAE="},
      // check tells it where it tells every refused text, and goes on.
      {{"--max-input", "1K", "check", "-", Data("v12_small.json")},
       1,
       {"standard input: error: The envelope holds 1 GiB, over the input limit of 1 KiB. "
        "[over-limit]\n",
        "v12_small.json: OK\n"},
       {},
       {},
       "V12:1073741824:eJwDAAAAAAE="},
  };
  for (const CliCase& c : cases) Expect(c);
  // Exactly one line on standard error.
  const Outcome outcome = RunTool({"--max-input", limit, "show", Data("v12_small.json")});
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

// report's errors are those of every command; without -o the page goes to standard output.
TEST_F(XcadmapCliTest, ReportErrorsAndStandardOutput) {
  const std::string page = TempPath(std::to_string(ProcessId()) + "_report.html");
  const Outcome missing = RunTool({"report", Data("no_such_file.json"), "-o", page});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no_such_file.json: error: No such file"), std::string::npos);
  const std::string unwritable_path = TempPath("no_such_dir/x/report.html");
  const Outcome unwritable = RunTool({"report", Data("v12_small.json"), "-o", unwritable_path});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("report.html: error: "), std::string::npos) << unwritable.err;
  const Outcome to_stdout = RunTool({"report", Data("v12_small.json")});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(to_stdout.out.find("</html>\n"), std::string::npos);
  const Outcome to_file =
      RunTool({"report", Data("v12_small.json"), Data("v12_changed.json"), "-o", page});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_NE(xcad::test::ReadFile(page).find("\"mode\": \"diff\""), std::string::npos);
  std::remove(page.c_str());
}

// A named pipe is read like standard input: the tool waits for the writer, as cat does.
TEST_F(XcadmapCliTest, ReadsANamedPipe) {
  const std::string fifo = TempPath(std::to_string(ProcessId()) + "_fifo");
  std::remove(fifo.c_str());
  if (!MakeFifo(fifo)) GTEST_SKIP() << "no named pipes on this host";
  const std::string text = xcad::test::ReadFile(Data("v12_small.json"));
  // The writer's open waits for the tool's, and the tool reads until the writer closes.
  std::thread writer([&fifo, &text] {
    std::ofstream out(fifo, std::ios::binary);
    out << text;
  });
  const Outcome outcome = RunTool({"show", "--summary", fifo});
  writer.join();
  std::remove(fifo.c_str());
  EXPECT_EQ(outcome.status, 0) << Describe({"show", fifo}, outcome);
  EXPECT_NE(outcome.out.find("references: 2\n"), std::string::npos) << outcome.out;
}

}  // namespace
