// xcadmap as git's diff driver and textconv, in a real git repository: `git diff` and
// `git log -p` on a changed envelope show what changed, renames and moves included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"
#include "ToolTest.h"

namespace {

using namespace xcadmap_test;

class XcadmapGitTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Tool().empty()) GTEST_SKIP() << "XCADMAP does not name the tool";
    git_ = FindProgram("git");
    if (git_.empty()) GTEST_SKIP() << "no git on this host (or a Windows build)";
    dir_ = MakeTempDir("xcadmap_git_");
    ASSERT_FALSE(dir_.empty());
    repo_ = dir_ + "/repo";
    ASSERT_EQ(Git({"init", "-q", repo_}).status, 0);
  }
  void TearDown() override {
    if (!dir_.empty()) RemoveTree(dir_);
  }

  // Runs git in the repository, with a home of its own and no system configuration, so that
  // nothing of the machine's git settings takes part.
  Outcome Git(const std::vector<std::string>& args) {
    std::vector<std::string> full = {"-C", args[0] == "init" ? dir_ : repo_};
    full.insert(full.end(), args.begin(), args.end());
    const std::string base = dir_ + "/git";
    WriteFile(base + ".in", "");
    Outcome outcome;
    outcome.status =
        RunProgram(git_, full,
                   {"HOME=" + dir_, "GIT_CONFIG_NOSYSTEM=1", "GIT_PAGER=cat", "PAGER=cat",
                    "LC_ALL=C", "GIT_AUTHOR_NAME=Reviewer", "GIT_AUTHOR_EMAIL=reviewer@example.com",
                    "GIT_COMMITTER_NAME=Reviewer", "GIT_COMMITTER_EMAIL=reviewer@example.com"},
                   {"HOME", "GIT_DIR", "GIT_WORK_TREE", "GIT_CONFIG_GLOBAL", "GIT_EXTERNAL_DIFF",
                    "PAGER", "GIT_PAGER", "LC_ALL", "ActivateXCADLogger"},
                   base + ".in", base + ".out", base + ".err", /*timeout_seconds=*/120);
    outcome.out = xcad::test::ReadFile(base + ".out");
    outcome.err = xcad::test::ReadFile(base + ".err");
    return outcome;
  }

  // The envelope of a test table, as the library stores it.
  void Pack(const std::string& table, const std::string& target) {
    const Outcome packed = RunTool({"pack", xcad::test::TestDataDir() + "/diff/" + table});
    ASSERT_EQ(packed.status, 0) << packed.err;
    WriteFile(repo_ + "/" + target, packed.out);
  }

  std::string git_;
  std::string dir_;
  std::string repo_;
};

TEST_F(XcadmapGitTest, DiffAndLogShowTheChangesOfAnEnvelope) {
  // The lines the README gives.
  WriteFile(repo_ + "/.gitattributes", "*.env diff=xcadmap\n*.mapping.json diff=xcadmap\n");
  ASSERT_EQ(Git({"config", "diff.xcadmap.command", Tool() + " diff"}).status, 0);
  ASSERT_EQ(Git({"config", "diff.xcadmap.textconv", Tool() + " unpack"}).status, 0);

  Pack("base.json", "assembly.env");
  ASSERT_EQ(Git({"add", "."}).status, 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "first"}).status, 0);
  Pack("rename_and_move.json", "assembly.env");

  const Outcome diff = Git({"diff"});
  ASSERT_EQ(diff.status, 0) << diff.err;
  for (const char* line : {"diff --xcadmap a/assembly.env b/assembly.env\n",
                           "> renamed \"BRK-0011.prt\" -> \"BRACKET-0011.prt\"\n",
                           "> moved instance \"BRK-0045:1\" from \"A.asm\" to \"B.asm\"\n",
                           "differences: references 1 renamed; instances 1 moved\n"}) {
    EXPECT_NE(diff.out.find(line), std::string::npos) << line << diff.out << diff.err;
  }
  EXPECT_EQ(diff.out.find("V12:"), std::string::npos) << "the envelope itself is not shown";

  ASSERT_EQ(Git({"commit", "-q", "-a", "-m", "rename and move"}).status, 0);
  // The log shows each commit through the driver with --ext-diff ...
  const Outcome named = Git({"log", "-p", "--ext-diff"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("> renamed \"BRK-0011.prt\" -> \"BRACKET-0011.prt\"\n"),
            std::string::npos)
      << named.out;
  EXPECT_NE(named.out.find("> moved instance \"BRK-0045:1\" from \"A.asm\" to \"B.asm\"\n"),
            std::string::npos);
  // ... the added file of the first commit as added entries ...
  EXPECT_NE(named.out.find("+ reference \"A.asm\"\n"), std::string::npos) << named.out;
  // ... and without it as the plain JSON that textconv gives, where the renamed identifier
  // and the instance under its new reference are readable lines.
  const Outcome plain = Git({"log", "-p"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("+      \"xCADId\": \"BRACKET-0011.prt\""), std::string::npos)
      << plain.out;
  EXPECT_NE(plain.out.find("-      \"xCADId\": \"BRK-0011.prt\""), std::string::npos);
  EXPECT_NE(plain.out.find("\"BRK-0045:1\""), std::string::npos);
  EXPECT_EQ(plain.out.find("V12:"), std::string::npos) << plain.out;
}

}  // namespace
