// The conventions every command keeps: one diagnostic form and one exit rule over the same
// damaged, over-limit, missing and valid inputs; usage errors told in one line before anything
// is read; colour; the version; JSON Lines over batches of files and lists of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"
#include "ToolTest.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"

namespace {

using namespace xcadmap_test;

class XcadmapConventionsTest : public testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so without a tool the tests here are
  // reported as skipped, not as failed.
  void SetUp() override {
    if (Tool().empty()) GTEST_SKIP() << "XCADMAP does not name the tool";
  }
};

// A final newline does not add an empty line: "a\nb\n" and "a\nb" both give two lines, and empty
// text gives none. Blank lines in the middle are kept, so the counts below also catch stray empty
// output.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Puts a backslash before each character that has a meaning in a regular expression, so that a
// path matches only itself: "a.json" becomes "a\.json", whose dot no longer matches any character.
std::string RegexEscape(const std::string& text) {
  static const std::string special = "\\^$.|?*+()[]{}";
  std::string out;
  for (const char c : text) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Loading has to succeed and the result has to be an object. The caller's object is filled on the
// way and can be queried after a true result.
bool ParsesAsObject(const std::string& line, VRNOmxJsonObject& object) {
  return object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(line))) == S_OK &&
         object.IsValidJsonObject();
}

// The result of GetString is not reported, so a caller that must tell an absent member from an
// empty one has to ask Has, as FindJson does for RefId.
std::string Member(const VRNOmxJsonObject& object, const char* key) {
  VRNUnicodeString value;
  object.GetString(VRNOmxKeyString(VRNUnicodeString(key)), value);
  return value.Utf8();
}

// Every command that reads texts, on each kind of input: the exit status by the one rule and
// exactly one diagnostic line in the one form, wherever the command writes it.
TEST_F(XcadmapConventionsTest, EveryCommandHasOneFormAndOneExitRule) {
  // The process id in the name keeps test processes that run at the same time from writing over
  // each other's file.
  const std::string over_limit = TempPath(std::to_string(ProcessId()) + "_over_limit.txt");
  // The middle field is 64 * 2^30 = 68719476736, the 64 GiB that the expected message names. The
  // file itself is only a few bytes long, so the limit has to be applied to the declared size.
  WriteFile(over_limit, "V12:68719476736:eJwDAAAAAAE=");
  const std::string valid = Data("v12_small.json");
  struct Input {
    const char* label;
    std::string path;
    // 0 for a text that is accepted, 1 for one that was read but refused, 2 for one that could not
    // be read.
    int status;
    // Empty means that no diagnostic may appear at all.
    std::string line;  // the diagnostic after "FILE", as a regular expression
    std::string kind;  // check's JSON "kind"
  };
  const std::vector<Input> inputs = {
      {"valid", valid, 0, "", "\"kind\":\"none\""},
      {"damaged", Data("damaged.envelope.txt"), 1,
       ": error: [A-Z][^\\n]*\\. \\[damaged-envelope, 0x80004005 E_FAIL\\]",
       "\"kind\":\"damaged-envelope\""},
      {"over-limit", over_limit, 1,
       ": error: The envelope holds 64 GiB, over the input limit of 1 GiB\\. \\[over-limit\\]",
       "\"kind\":\"over-limit\""},
      {"missing", Data("no_such_file.json"), 2, ": error: No such file or directory",
       "\"kind\":null"},
  };
  const std::string page = TempPath(std::to_string(ProcessId()) + "_conventions.html");
  // The path under test takes each position in which a command accepts a file, with the valid file
  // on the other side of diff and report, so the status depends on this path alone. The valid text
  // contains Part1; otherwise find would exit with 1 even on good input.
  const auto commands = [&](const std::string& path) {
    return std::vector<std::vector<std::string>>{{"show", path},
                                                 {"show", "--json", path},
                                                 {"check", path},
                                                 {"check", "--json", path},
                                                 {"check", "--json-lines", path},
                                                 {"find", path, "Part1"},
                                                 {"find", "--json", path, "Part1"},
                                                 {"pack", path},
                                                 {"unpack", path},
                                                 {"diff", valid, path},
                                                 {"diff", path, valid},
                                                 {"report", path, "-o", page},
                                                 {"report", valid, path}};
  };
  for (const Input& input : inputs) {
    for (const std::vector<std::string>& args : commands(input.path)) {
      const Outcome outcome = RunTool(args);
      const std::string what = std::string(input.label) + "\n" + Describe(args, outcome);
      EXPECT_EQ(outcome.status, input.status) << what;
      std::vector<std::string> diagnostics;
      // Both streams are searched because commands differ in where they write the diagnostic. They
      // are joined without a separator, so standard output has to end in a newline or its last
      // line would run into the first error line.
      for (const std::string& line : Lines(outcome.out + outcome.err)) {
        if (line.find(": error: ") != std::string::npos) diagnostics.push_back(line);
      }
      // check's JSON holds a refused text's diagnostic in its members; standard error has
      // only what could not be read.
      const bool check_json = args[0] == "check" && args[1].rfind("--json", 0) == 0;
      if (check_json) {
        EXPECT_NE(outcome.out.find(input.kind), std::string::npos) << what;
      }
      // Two cases expect silence: valid input, and a refused text under check's JSON forms. A
      // missing file has status 2, so even with JSON it goes on to the single-line check below.
      if (input.line.empty() || (check_json && input.status == 1)) {
        EXPECT_TRUE(diagnostics.empty()) << what;
        EXPECT_EQ(outcome.err, "") << what;
        continue;
      }
      // Stops the test here on a wrong count, because diagnostics[0] is read next.
      ASSERT_EQ(diagnostics.size(), 1u) << what;
      // The path is escaped but input.line is not, since that part is already an expression. The
      // whole line has to match, so the diagnostic must begin with the file exactly as it was
      // given.
      const std::regex form("^" + RegexEscape(input.path) + input.line + "$");
      EXPECT_TRUE(std::regex_match(diagnostics[0], form)) << diagnostics[0] << "\n" << what;
    }
  }
  std::remove(over_limit.c_str());
  std::remove(page.c_str());
}

// A command line the tool does not take is told in one line, with exit status 2, before
// anything is read: standard input holds a text that would give another message if read.
TEST_F(XcadmapConventionsTest, UsageErrorsAreOneLineBeforeAnyRead) {
  // Except for completion, each case names "-" somewhere, so a tool that read before checking its
  // arguments would meet the text on standard input. The expected words are only a part of the
  // message: "excludes" is enough for the last case.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"diff", "-", "-"}, "diff reads standard input once"},
      {{"check", "-j", "x", "-"}, "the number of jobs is a whole number from 1 to 1024, not 'x'"},
      {{"check", "-j", "0", "-"}, "not '0'"},
      {{"report", "-", "b", "c"}, "report takes one FILE, or OLD and NEW, but 3 files were given"},
      {{"show", "--json=yes", "-"}, "--json takes no value"},
      {{"diff", "--json=false", "-", "b"}, "--json takes no value"},
      {{"check", "--json-lines=1", "-"}, "--json-lines takes no value"},
      {{"--log=no", "show", "-"}, "--log takes no value"},
      {{"check", "--files-from", "-", "-"}, "check reads standard input once"},
      {{"check", "-0", "-"}, "-0 tells how LIST is separated"},
      {{"--color", "pink", "show", "-"}, "--color takes auto, always or never, not 'pink'"},
      {{"completion", "tcsh"}, "completion knows the shells bash, zsh, fish and powershell"},
      {{"check", "--json", "--json-lines", "-"}, "excludes"},
  };
  for (const auto& c : cases) {
    // "garbage" is not JSON, so reading it would lead to a different complaint, which the last
    // check of the loop looks for.
    const Outcome outcome = RunTool(c.args, "garbage");
    const std::string what = Describe(c.args, outcome);
    EXPECT_EQ(outcome.status, 2) << what;
    EXPECT_EQ(outcome.out, "") << what;
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 1u) << what;
    // A usage error is told in the name of the tool, unlike the diagnostics above, which begin
    // with a file.
    EXPECT_EQ(lines[0].rfind("xcadmap: error: ", 0), 0u) << what;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << what;
    EXPECT_EQ(lines[0].find("not JSON"), std::string::npos) << "standard input was read\n" << what;
  }
}

TEST_F(XcadmapConventionsTest, ColourOnlyWhenAskedOrOnATerminal) {
  const std::string valid = Data("v12_small.json");
  const std::string changed = Data("v12_changed.json");
  const std::string bad = Data("v13.json");
  // The pairs with NO_COLOR show the precedence: it holds for auto, but an explicit always
  // overrides it.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool colored;
  } cases[] = {
      {{"check", valid, bad}, {}, false},  // piped: auto gives none
      {{"--color=always", "check", valid, bad}, {}, true},
      {{"check", "--color", "always", valid}, {}, true},
      {{"--color=never", "check", valid, bad}, {}, false},
      {{"--color=auto", "check", valid}, {"NO_COLOR=1"}, false},
      {{"--color=always", "check", valid}, {"NO_COLOR=1"}, true},
      {{"--color=always", "diff", valid, changed}, {}, true},
      {{"diff", valid, changed}, {}, false},
      {{"--color=always", "show", "--summary", valid}, {}, true},
      {{"--color=always", "show", bad}, {}, true},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunTool(c.args, "", c.env);
    // ESC followed by "[" begins every colour sequence used here. Both streams count, because show
    // writes its coloured error to standard error.
    const bool colored = (outcome.out + outcome.err).find("\033[") != std::string::npos;
    EXPECT_EQ(colored, c.colored) << Describe(c.args, outcome);
  }
  const Outcome check = RunTool({"--color=always", "check", valid});
  // Only the word OK is green (32) and the colour is reset before the newline, so the file name
  // and the colon stay plain.
  EXPECT_NE(check.out.find(": \033[32mOK\033[0m\n"), std::string::npos) << check.out;
  const Outcome diff = RunTool({"--color=always", "diff", valid, changed});
  // Added lines open in green (32) and removed lines in red (31), with the sign inside the
  // coloured part.
  EXPECT_NE(diff.out.find("\033[32m+ "), std::string::npos) << diff.out;
  EXPECT_NE(diff.out.find("\033[31m- "), std::string::npos) << diff.out;
  const Outcome refused = RunTool({"--color=always", "show", bad});
  // Bold red covers just "error:", so the message after it is printed plain.
  EXPECT_NE(refused.err.find("\033[1;31merror:\033[0m"), std::string::npos) << refused.err;
}

TEST_F(XcadmapConventionsTest, VersionWithEitherSpelling) {
  for (const char* flag : {"-V", "--version"}) {
    const Outcome outcome = RunTool({flag});
    EXPECT_EQ(outcome.status, 0);
    // Only the tool's name and the single line are fixed, so a new version number does not break
    // the test.
    EXPECT_EQ(outcome.out.rfind("xcadmap ", 0), 0u) << outcome.out;
    EXPECT_EQ(Lines(outcome.out).size(), 1u);
  }
}

// A vault of small texts, some refused and some missing, named in order.
struct Vault {
  std::string dir;
  std::vector<std::string> names;  // relative to dir
  // Runs parallel to names: good[i] tells whether names[i] holds the valid text.
  std::vector<bool> good;
};

// Creates a directory on disk that the calling test has to delete with RemoveTree.
Vault MakeVault(int count) {
  Vault vault;
  vault.dir = MakeTempDir("vault");
  const std::string text = xcad::test::ReadFile(Data("v12_small.json"));
  const std::string damaged = xcad::test::ReadFile(Data("damaged.envelope.txt"));
  for (int i = 0; i < count; ++i) {
    const std::string name = "text" + std::to_string(i) + ".json";
    // Refuses the texts 5, 42, 79 and so on: 33 of 1200, or 8 of 300. The step of 37 is shorter
    // than a batch of 100, so each xargs batch below contains some.
    const bool good = i % 37 != 5;
    WriteFile(vault.dir + "/" + name, good ? text : damaged);
    vault.names.push_back(name);
    vault.good.push_back(good);
  }
  return vault;
}

// One valid JSON object a line, one per file, in the order given, whatever the batches.
void ExpectJsonLines(const std::string& out, const Vault& vault, const std::string& prefix) {
  const std::vector<std::string> lines = Lines(out);
  // Equal sizes make names[i] and good[i] valid in the loop. The output in the failure message is
  // cut to 2000 characters because it may hold over a thousand lines.
  ASSERT_EQ(lines.size(), vault.names.size()) << out.substr(0, 2000);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    VRNOmxJsonObject object;
    ASSERT_TRUE(ParsesAsObject(lines[i], object)) << i << ": " << lines[i];
    EXPECT_EQ(Member(object, "file"), prefix + vault.names[i]) << i;
    // Starts as the opposite of the expected value, so the comparison fails if the call does not
    // set it.
    bool ok = !vault.good[i];
    object.GetBoolean(VRNOmxKeyString(VRNUnicodeString("ok")), ok);
    EXPECT_EQ(ok, vault.good[i]) << lines[i];
    EXPECT_EQ(Member(object, "kind"), vault.good[i] ? "none" : "damaged-envelope") << lines[i];
  }
}

TEST_F(XcadmapConventionsTest, JsonLinesOverXargsBatches) {
  const std::string sh = FindProgram("sh");
  if (sh.empty() || FindProgram("xargs").empty()) GTEST_SKIP() << "no sh and xargs here";
  const Vault vault = MakeVault(1200);
  // sort -V puts text2 before text10, which gives the order of vault.names; a plain sort would
  // not. With 1200 names and -n 100 the tool runs 12 times, one after the other, into the same
  // output. The cd makes the reported names relative, hence the empty prefix below.
  const std::string program = "cd '" + vault.dir + "' && ls -1 | sort -V | xargs -n 100 '" +
                              Tool() + "' check --json-lines -j 2";
  // These files are not placed under vault.dir, where ls would list them as texts to check.
  const std::string base = TempPath(std::to_string(ProcessId()) + "_xargs");
  WriteFile(base + ".in", "");
  const int status = RunProgram(sh, {"-c", program}, {}, {"ActivateXCADLogger"}, base + ".in",
                                base + ".out", base + ".err", /*timeout_seconds=*/240);
  // xargs reports a batch that exited 1 to 125 with its own 123.
  EXPECT_EQ(status, 123) << xcad::test::ReadFile(base + ".err");
  ExpectJsonLines(xcad::test::ReadFile(base + ".out"), vault, "");
  for (const char* suffix : {".in", ".out", ".err"}) std::remove((base + suffix).c_str());
  RemoveTree(vault.dir);
}

// The same list in a file, one name a line or NUL-separated; a missing file is an error of
// the system and still gets its line.
TEST_F(XcadmapConventionsTest, FilesFromAList) {
  const Vault vault = MakeVault(300);
  std::string lines, nul;
  for (const std::string& name : vault.names) {
    lines += vault.dir + "/" + name + "\n";
    // The separator is appended as a character. As the string literal "\0" it would count as empty
    // and add nothing.
    nul += vault.dir + "/" + name + '\0';
  }
  // Both lists lie inside the vault, so RemoveTree deletes them too. They do not disturb the
  // counts, since only the listed names are checked.
  const std::string list = vault.dir + "/list.txt";
  const std::string nul_list = vault.dir + "/list.nul";
  WriteFile(list, lines);
  WriteFile(nul_list, nul);
  const Outcome by_line = RunTool({"check", "--json-lines", "--files-from", list});
  // 8 of the 300 texts are refused and none is missing, so the status is 1 and not 2.
  EXPECT_EQ(by_line.status, 1) << by_line.err;
  ExpectJsonLines(by_line.out, vault, vault.dir + "/");
  const Outcome by_nul = RunTool({"check", "--json-lines", "-0", "--files-from", nul_list});
  // Byte for byte the same output, so the way the list is separated leaves no trace in it.
  EXPECT_EQ(by_nul.out, by_line.out);
  const Outcome from_stdin =
      RunTool({"check", "--json-lines", "--files-from", "-", "-j", "3"}, lines);
  // Also shows that three jobs do not change the order of the lines.
  EXPECT_EQ(from_stdin.out, by_line.out);
  // Arguments first, then the list.
  const Outcome mixed = RunTool({"check", Data("v12_small.json"), "--files-from", list});
  EXPECT_EQ(mixed.out.rfind(Data("v12_small.json") + ": OK\n", 0), 0u) << mixed.out;
  // 300 listed names and one argument give 301 lines. The count covers standard output alone, so
  // plain check has to write the line of a refused text there, whereas a missing file goes to
  // standard error.
  EXPECT_EQ(Lines(mixed.out).size(), vault.names.size() + 1);
  // A name with a space, NUL-separated, and a missing file.
  const std::string spaced = vault.dir + "/with space.json";
  WriteFile(spaced, xcad::test::ReadFile(Data("v12_small.json")));
  // Replaces the earlier list. The space shows that a name ends only at NUL.
  WriteFile(nul_list, spaced + '\0' + vault.dir + "/absent.json" + '\0');
  const Outcome missing = RunTool({"check", "-0", "--files-from", nul_list});
  // One missing file raises the status to 2 although the other is OK, and the good one is still
  // reported.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, spaced + ": OK\n");
  EXPECT_EQ(missing.err, vault.dir + "/absent.json: error: No such file or directory\n");
  const Outcome no_list = RunTool({"check", "--files-from", vault.dir + "/no-list"});
  EXPECT_EQ(no_list.status, 2);
  // When the list itself cannot be read, the error names the list.
  EXPECT_NE(no_list.err.find("no-list: error: "), std::string::npos);
  // find takes the same list; every argument is then an identifier.
  WriteFile(list, Data("v12_small.json") + "\n" + Data("v6_small.json") + "\n");
  const Outcome found = RunTool({"find", "--json", "--files-from", list, "Part1", "T-I-2"});
  EXPECT_EQ(found.status, 0) << found.err;
  const std::vector<std::string> documents = Lines(found.out);
  // One document per file in the order of the list, not one per identifier, although two were
  // asked for.
  ASSERT_EQ(documents.size(), 2u) << found.out;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    VRNOmxJsonObject document;
    ASSERT_TRUE(ParsesAsObject(documents[i], document)) << documents[i];
    EXPECT_EQ(Member(document, "file"), Data(i == 0 ? "v12_small.json" : "v6_small.json"));
  }
  const Outcome text = RunTool({"find", "--files-from", list, "Part1"});
  EXPECT_NE(text.out.find(Data("v12_small.json") + ": reference \"Part1\""), std::string::npos)
      << text.out;
  RemoveTree(vault.dir);
}

TEST_F(XcadmapConventionsTest, FindJson) {
  const Outcome found = RunTool({"find", "--json", Data("v12_small.json"), "T-I-2", "Part1"});
  ASSERT_EQ(found.status, 0) << found.err;
  // A single line means that the whole output is one document and can be parsed in one piece.
  ASSERT_EQ(Lines(found.out).size(), 1u);
  VRNOmxJsonObject document;
  ASSERT_TRUE(ParsesAsObject(found.out, document)) << found.out;
  VRNOmxJsonArray matches;
  ASSERT_EQ(document.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("matches")), matches), S_OK);
  // The instance also names Part1, as its RefId, yet the count stays at two, one match for each
  // identifier.
  ASSERT_EQ(matches.Length(), 2);
  VRNOmxJsonObject instance, reference;
  // Elements are numbered from 1 here, so 1 and 2 are the first and the last of the two.
  ASSERT_EQ(matches.GetJsonObject(1, instance), S_OK);
  ASSERT_EQ(matches.GetJsonObject(2, reference), S_OK);
  EXPECT_EQ(Member(instance, "object"), "instance");
  EXPECT_EQ(Member(instance, "xCADId"), "Inst2");
  EXPECT_EQ(Member(instance, "reference"), "Assembly1");
  EXPECT_EQ(Member(instance, "RefId"), "Part1");
  EXPECT_EQ(Member(reference, "object"), "reference");
  EXPECT_EQ(Member(reference, "TesmoId"), "T-PRT-1");
  // Has is asked because the member must be left out altogether, not written with an empty value.
  EXPECT_FALSE(reference.Has(VRNOmxKeyString(VRNUnicodeString("RefId"))));
  // Searched in the raw text, which also fixes the compact spelling without spaces and the order
  // of the identifiers as given on the command line.
  EXPECT_NE(found.out.find("\"ids\":[\"T-I-2\",\"Part1\"]"), std::string::npos) << found.out;
  const Outcome none = RunTool({"find", "--json", Data("v12_small.json"), "nothing"});
  // Finding nothing gives status 1, but a document with an empty array is still written, so a
  // reader of the JSON gets the same shape either way.
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("\"matches\":[]"), std::string::npos) << none.out;
}

}  // namespace
