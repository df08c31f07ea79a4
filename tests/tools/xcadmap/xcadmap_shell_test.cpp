// The completion scripts loaded in the real shells, the man page checked by mandoc and rendered
// by man, and the help's layout: all made from the tool's one table of commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"
#include "ToolTest.h"

namespace {

using namespace xcadmap_test;

class XcadmapShellTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Tool().empty()) GTEST_SKIP() << "XCADMAP does not name the tool";
  }
};

// Runs `program` with `args` and the environment additions `env`; its standard streams.
Outcome RunHostProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {},
                       const std::vector<std::string>& unset = {}) {
  static int counter = 0;
  const std::string base =
      TempPath(std::to_string(ProcessId()) + "_host" + std::to_string(++counter));
  WriteFile(base + ".in", "");
  Outcome outcome;
  outcome.status = RunProgram(program, args, env, unset, base + ".in", base + ".out", base + ".err",
                              /*timeout_seconds=*/60);
  outcome.out = xcad::test::ReadFile(base + ".out");
  outcome.err = xcad::test::ReadFile(base + ".err");
  for (const char* suffix : {".in", ".out", ".err"}) std::remove((base + suffix).c_str());
  return outcome;
}

// The script for `shell`, kept in a file for the shell to load.
std::string ScriptFile(const std::string& shell) {
  const Outcome script = RunTool({"completion", shell});
  EXPECT_EQ(script.status, 0) << Describe({"completion", shell}, script);
  const std::string path = TempPath(std::to_string(ProcessId()) + "_completion." + shell);
  WriteFile(path, script.out);
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool Has(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// What each shell offers for a command line being typed: a command, an option of a command, a
// global option after the command, an option's value and a command's argument word.
struct CompletionCase {
  std::vector<std::string> words;  // the last one is being completed
  std::vector<std::string> offered;
  std::vector<std::string> not_offered = {};
};

const std::vector<CompletionCase>& CompletionCases() {
  static const std::vector<CompletionCase> cases = {
      {{"xcadmap", "sh"}, {"show"}, {"check"}},
      {{"xcadmap", "--log", "co"}, {"completion"}},
      {{"xcadmap", "--max-input", "1G", "ch"}, {"check"}},
      {{"xcadmap", "diff", "--st"}, {"--stat"}, {"--summary"}},
      {{"xcadmap", "check", "--json"}, {"--json", "--json-lines"}},
      {{"xcadmap", "check", "--col"}, {"--color"}},
      {{"xcadmap", "--color", ""}, {"auto", "always", "never"}},
      {{"xcadmap", "help", "re"}, {"report"}},
      {{"xcadmap", "completion", ""}, {"bash", "zsh", "fish", "powershell"}},
      {{"xcadmap", "schema", "mapping-v1"}, {"mapping-v10", "mapping-v12"}, {"mapping-v6"}},
  };
  return cases;
}

// bash filters by the word typed: what it offers is exactly the matches.
TEST_F(XcadmapShellTest, BashCompletesCommandsOptionsAndValues) {
  const std::string bash = FindProgram("bash");
  if (bash.empty()) GTEST_SKIP() << "no bash on this host";
  const std::string script = ScriptFile("bash");
  for (const CompletionCase& c : CompletionCases()) {
    std::string words;
    for (const std::string& word : c.words) words += " '" + word + "'";
    const std::string program = "source " + script + " && COMP_WORDS=(" + words +
                                ") && COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )) && "
                                "_xcadmap_complete && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const Outcome outcome = RunHostProgram(bash, {"--norc", "--noprofile", "-c", program});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> offered = Lines(outcome.out);
    for (const std::string& word : c.offered) EXPECT_TRUE(Has(offered, word)) << words << word;
    for (const std::string& word : c.not_offered) EXPECT_FALSE(Has(offered, word)) << word;
  }
  // The script registers the function for the tool's name.
  const Outcome registered = RunHostProgram(
      bash, {"--norc", "--noprofile", "-c", "source " + script + " && complete -p xcadmap"});
  EXPECT_EQ(registered.out, "complete -F _xcadmap_complete xcadmap\n") << registered.err;
  std::remove(script.c_str());
}

// zsh: the script registers itself with compinit's compdef, and the function hands zsh the
// candidates (zsh filters them by what was typed); compadd is replaced to see them.
TEST_F(XcadmapShellTest, ZshCompletesCommandsOptionsAndValues) {
  const std::string zsh = FindProgram("zsh");
  if (zsh.empty()) GTEST_SKIP() << "no zsh on this host";
  const std::string script = ScriptFile("zsh");
  const std::string home = MakeTempDir("zsh_home");
  for (const CompletionCase& c : CompletionCases()) {
    std::string words;
    for (const std::string& word : c.words) words += " '" + word + "'";
    const std::string program =
        "autoload -Uz compinit && compinit -u -D && source " + script +
        " && print -r -- \"registered ${_comps[xcadmap]}\" && "
        "compadd() { local i=${@[(i)--]}; print -rl -- \"${@[i+1,-1]}\"; } && "
        "_files() { print -r -- '<files>'; } && words=(" +
        words + ") && CURRENT=${#words} && _xcadmap";
    const Outcome outcome = RunHostProgram(zsh, {"-f", "-c", program}, {"HOME=" + home});
    const std::vector<std::string> offered = Lines(outcome.out);
    ASSERT_FALSE(offered.empty()) << outcome.err;
    EXPECT_EQ(offered[0], "registered _xcadmap") << outcome.err;
    // zsh offers every candidate and filters itself: keep those that begin with the word.
    const std::string& typed = c.words.back();
    std::vector<std::string> matching;
    for (const std::string& word : offered) {
      if (word.rfind(typed, 0) == 0) matching.push_back(word);
    }
    for (const std::string& word : c.offered) EXPECT_TRUE(Has(matching, word)) << words << word;
    for (const std::string& word : c.not_offered) EXPECT_FALSE(Has(matching, word)) << word;
  }
  // A command's file argument goes to zsh's own file completion.
  const Outcome files = RunHostProgram(
      zsh,
      {"-f", "-c",
       "source " + script +
           " && _files() { print -r -- '<files>'; } && words=(xcadmap show '') && CURRENT=3 && "
           "_xcadmap"},
      {"HOME=" + home});
  EXPECT_EQ(files.out, "<files>\n") << files.err;
  RemoveTree(home);
  std::remove(script.c_str());
}

// fish completes the line itself: `complete -C` prints what it offers, a candidate a line with
// its description after a tab.
TEST_F(XcadmapShellTest, FishCompletesCommandsOptionsAndValues) {
  const std::string fish = FindProgram("fish");
  if (fish.empty()) GTEST_SKIP() << "no fish on this host";
  const std::string script = ScriptFile("fish");
  const std::string home = MakeTempDir("fish_home");
  for (const CompletionCase& c : CompletionCases()) {
    std::string line;
    for (const std::string& word : c.words) line += (line.empty() ? "" : " ") + word;
    const Outcome outcome = RunHostProgram(
        fish, {"--no-config", "-c", "source " + script + "; complete -C '" + line + "'"},
        {"HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_DATA_HOME=" + home});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> offered;
    for (const std::string& entry : Lines(outcome.out)) {
      offered.push_back(entry.substr(0, entry.find('\t')));
    }
    for (const std::string& word : c.offered)
      EXPECT_TRUE(Has(offered, word)) << line << "\n" << outcome.out;
    for (const std::string& word : c.not_offered) EXPECT_FALSE(Has(offered, word)) << word;
  }
  RemoveTree(home);
  std::remove(script.c_str());
}

// PowerShell is not on the build hosts: its script is checked as text. It registers a native
// completer for the tool and holds every command and every option of the table.
TEST_F(XcadmapShellTest, PowerShellScriptNamesEveryCommandAndOption) {
  const Outcome script = RunTool({"completion", "powershell"});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_NE(script.out.find("Register-ArgumentCompleter -Native -CommandName 'xcadmap', "
                            "'xcadmap.exe' -ScriptBlock {"),
            std::string::npos);
  EXPECT_NE(script.out.find("[System.Management.Automation.CompletionResult]::new("),
            std::string::npos);
  for (const char* word :
       {"'show' = ", "'check' = ", "'find' = ", "'pack' = ", "'unpack' = ", "'diff' = ",
        "'report' = ", "'stamp' = ", "'help' = ", "'completion' = ", "'--json-lines' = ",
        "'--files-from' = ", "'-0' = ", "'--stat' = ",
        "'--color' = @('auto', 'always', "
        "'never')",
        "'--max-input'", "'completion' = @('bash', 'zsh', 'fish', 'powershell')"}) {
    EXPECT_NE(script.out.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(script.out.find("manpage"), std::string::npos) << "a hidden command is offered";
  // Braces and parentheses balance, outside the quoted texts.
  int braces = 0, parentheses = 0;
  bool quoted = false;
  for (const char c : script.out) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    braces += c == '{' ? 1 : c == '}' ? -1 : 0;
    parentheses += c == '(' ? 1 : c == ')' ? -1 : 0;
    ASSERT_GE(braces, 0);
    ASSERT_GE(parentheses, 0);
  }
  EXPECT_FALSE(quoted);
  EXPECT_EQ(braces, 0);
  EXPECT_EQ(parentheses, 0);
}

// The man page: mandoc finds nothing to say, it has every section, and man renders every
// option of the help.
TEST_F(XcadmapShellTest, ManPageIsCleanAndHasEverySection) {
  const char* page = xcad::test::HarnessVariable("XCADMAP_MAN_PAGE");
  const std::string mandoc = FindProgram("mandoc");
  if (page == nullptr || mandoc.empty() || xcad::test::ReadFile(page).empty()) {
    GTEST_SKIP() << "no man page built, or no mandoc";
  }
  const Outcome lint = RunHostProgram(mandoc, {"-T", "lint", "-W", "all", page});
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out + lint.err, "");
  const std::string text = xcad::test::ReadFile(page);
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS",
                              "EXIT STATUS", "ENVIRONMENT", "EXAMPLES", "SEE ALSO"}) {
    EXPECT_NE(text.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
  }
  const Outcome rendered =
      RunHostProgram(mandoc, {"-T", "utf8", "-O", "width=200", page}, {"LC_ALL=C.UTF-8"});
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  // Without overstrike, as a reader searches it.
  std::string plain;
  for (const char c : rendered.out) {
    if (c == '\b') {
      if (!plain.empty()) plain.pop_back();
      continue;
    }
    plain += c;
  }
  const Outcome help = RunTool({"--help-all"});
  ASSERT_EQ(help.status, 0);
  std::istringstream words(help.out);
  std::string word;
  int options = 0;
  while (words >> word) {
    if (word.rfind("--", 0) != 0 || word.size() < 3) continue;
    word = word.substr(0, word.find_first_of(",=:)'\""));
    ++options;
    EXPECT_NE(plain.find(word), std::string::npos) << "the man page lacks " << word;
  }
  EXPECT_GT(options, 15);
  for (const char* command : {"show", "check", "find", "report", "completion", "diff"}) {
    EXPECT_NE(plain.find(std::string("xcadmap ") + command), std::string::npos) << command;
  }
  EXPECT_NE(plain.find("XCAD_MAX_TEXT_BYTES"), std::string::npos);
  EXPECT_NE(plain.find("NO_COLOR"), std::string::npos);
}

// Help as git and rg print it: "Usage:" first, lines of at most 80 columns when piped, the
// options grouped, and --help-all only on the program.
TEST_F(XcadmapShellTest, HelpBeginsWithUsageAndFitsEightyColumns) {
  const std::vector<std::vector<std::string>> invocations = {{"--help"},
                                                             {"--help-all"},
                                                             {"help"},
                                                             {"show", "--help"},
                                                             {"check", "--help"},
                                                             {"find", "--help"},
                                                             {"pack", "--help"},
                                                             {"unpack", "--help"},
                                                             {"diff", "--help"},
                                                             {"report", "--help"},
                                                             {"stamp", "--help"},
                                                             {"help", "check"},
                                                             {"completion", "--help"},
                                                             {"help", "--help"}};
  for (const auto& args : invocations) {
    const Outcome help = RunTool(args);
    const std::string what = Describe(args, help);
    EXPECT_EQ(help.status, 0) << what;
    EXPECT_EQ(help.out.rfind("Usage: xcadmap", 0), 0u) << what;
    for (const std::string& line : Lines(help.out)) {
      EXPECT_LE(line.size(), 80u) << line << "\n" << what;
    }
    if (args.size() == 2 && args[1] == "--help") {
      EXPECT_EQ(help.out.find("--help-all"), std::string::npos) << what;
      EXPECT_EQ(help.out.rfind("Usage: xcadmap " + args[0], 0), 0u) << what;
    }
  }
  const Outcome check = RunTool({"check", "--help"});
  for (const char* heading : {"\nArguments:\n", "\nOptions:\n", "\nOutput:\n", "\nInput:\n"}) {
    EXPECT_NE(check.out.find(heading), std::string::npos) << heading << check.out;
  }
  // No parser internals in the help.
  const Outcome all = RunTool({"--help-all"});
  for (const char* internal : {"TEXT REQUIRED", "(1x)", "Subcommands:", "Positionals:"}) {
    EXPECT_EQ(all.out.find(internal), std::string::npos) << internal;
  }
  // Every command's help once, after the program's.
  for (const char* usage : {"Usage: xcadmap show", "Usage: xcadmap completion"}) {
    const std::size_t first = all.out.find(usage);
    EXPECT_NE(first, std::string::npos) << usage;
    EXPECT_EQ(all.out.find(usage, first + 1), std::string::npos) << usage;
  }
  EXPECT_EQ(all.out.find("--help-all"), all.out.rfind("--help-all"));
}

}  // namespace
