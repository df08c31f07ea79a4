// The HTML report of xcadmap, opened in a real browser (Chromium, headless): its content as the
// browser built it, and its look as a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"
#include "ToolTest.h"

namespace {

using namespace xcadmap_test;

// The browser: the setting XCADMAP_CHROMIUM, else chromium on PATH.
std::string Chromium() {
  const char* setting = xcad::test::HarnessVariable("XCADMAP_CHROMIUM");
  if (setting != nullptr && *setting != '\0') return setting;
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string found = FindProgram(name);
    if (!found.empty()) return found;
  }
  return "";
}

class XcadmapReportTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Tool().empty()) GTEST_SKIP() << "XCADMAP does not name the tool";
    browser_ = Chromium();
    if (browser_.empty()) GTEST_SKIP() << "no Chromium on this host (or a Windows build)";
    dir_ = MakeTempDir("xcadmap_report_");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) RemoveTree(dir_);
  }

  // Writes the report of `files` into the test's folder and answers its path.
  std::string Report(const std::vector<std::string>& files, const std::string& name) {
    const std::string page = dir_ + "/" + name + ".html";
    std::vector<std::string> args = {"report"};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"-o", page});
    const Outcome outcome = RunTool(args);
    EXPECT_EQ(outcome.status, 0) << Describe(args, outcome);
    EXPECT_EQ(outcome.out, "");
    return page;
  }

  // Opens `page` (with `fragment` after the "#") headless and answers what Chromium printed
  // with `mode` ("--dump-dom", or "--screenshot=PATH").
  std::string Open(const std::string& page, const std::string& fragment, const std::string& mode) {
    const std::string profile = MakeTempDir("xcadmap_chromium_");
    EXPECT_FALSE(profile.empty());
    std::vector<std::string> args = {"--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile,
                                     "--window-size=1200,800"};
    // Chromium refuses to start its sandbox for root.
    if (RunningAsRoot()) args.push_back("--no-sandbox");
    args.push_back(mode);
    args.push_back("file://" + page + (fragment.empty() ? "" : "#" + fragment));
    const std::string base = dir_ + "/chromium";
    WriteFile(base + ".in", "");
    const int status = RunProgram(browser_, args, {}, {}, base + ".in", base + ".out",
                                  base + ".err", /*timeout_seconds=*/120);
    const std::string out = xcad::test::ReadFile(base + ".out");
    EXPECT_EQ(status, 0) << xcad::test::ReadFile(base + ".err").substr(0, 3000);
    RemoveTree(profile);
    return out;
  }

  std::string Dom(const std::string& page, const std::string& fragment = "") {
    return Open(page, fragment, "--dump-dom");
  }

  std::string browser_;
  std::string dir_;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The part of the DOM the script built: the summary and the tree, without the data element.
std::string Shown(const std::string& dom) {
  const std::size_t start = dom.find("<body");
  const std::size_t end = dom.find("<script type=\"application/json\"");
  if (start == std::string::npos || end == std::string::npos) return dom;
  return dom.substr(start, end - start);
}

TEST_F(XcadmapReportTest, TableAsATreeWithSearch) {
  const std::string page = Report({Data("report_old.json")}, "table");
  const std::string source = xcad::test::ReadFile(page);
  // Self-contained: nothing is fetched from anywhere.
  EXPECT_EQ(source.find("http://"), std::string::npos);
  EXPECT_EQ(source.find("https://"), std::string::npos);
  EXPECT_EQ(source.find(" src="), std::string::npos);
  EXPECT_EQ(source.find("<link"), std::string::npos);

  const std::string shown = Shown(Dom(page));
  EXPECT_NE(shown.find("id=\"search\""), std::string::npos) << shown;
  EXPECT_EQ(Count(shown, "<details class=\"ref"), 3u) << shown;
  // Every field of the references and instances; the root marked.
  for (const char* text : {"T-ASM-1", "T-SAME-1", "T-REM-1", "T-I-1", "QUJDREVG",
                           "SU5TVDI=", "RefId: ", "<span class=\"badge root\">root</span>"}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text;
  }
  // Text with markup characters is text, not markup; other characters arrive intact.
  EXPECT_NE(shown.find("Assembly&lt;b&gt;&amp;\"1'"), std::string::npos) << shown;
  EXPECT_NE(shown.find("old &lt;i&gt;data&lt;/i&gt; &amp; more"), std::string::npos);
  EXPECT_NE(shown.find("Gone&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(shown.find("<b>"), std::string::npos);
  EXPECT_EQ(shown.find("<i>"), std::string::npos);
  EXPECT_NE(shown.find("\xc3\x89"
                       "crou-\xc3\x9f-\xe6\x97\xa5\xe6\x9c\xac"),
            std::string::npos);
  EXPECT_EQ(shown.find("Changes only"), std::string::npos) << "a table has no changes";

  // The search filters by any identifier, case aside, down to the reference that holds it.
  const std::string found = Shown(Dom(page, "q=t-rem"));
  EXPECT_EQ(Count(found, "<details class=\"ref"), 1u) << found;
  EXPECT_NE(found.find("Removed1"), std::string::npos);
  EXPECT_NE(found.find("1 of 3 references"), std::string::npos);
  const std::string by_instance = Shown(Dom(page, "q=%C3%A9crou"));
  EXPECT_EQ(Count(by_instance, "<details class=\"ref"), 1u) << by_instance;
  EXPECT_EQ(Count(by_instance, "class=\"inst "), 1u) << by_instance;
  EXPECT_EQ(by_instance.find("Gone"), std::string::npos);
}

TEST_F(XcadmapReportTest, DiffMarksTheChanges) {
  const std::string page = Report({Data("report_old.json"), Data("report_new.json")}, "diff");
  const std::string shown = Shown(Dom(page));
  EXPECT_NE(shown.find("The tables differ."), std::string::npos) << shown;
  EXPECT_NE(shown.find("References: 1 added, 1 removed, 1 changed. Instances: 1 added, 1 "
                       "removed, 1 changed."),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Changes only"), std::string::npos);
  EXPECT_NE(shown.find("id=\"search\""), std::string::npos);
  // Each reference with its change; changed fields with the old and the new value.
  EXPECT_NE(shown.find("<details class=\"ref changed\""), std::string::npos);
  EXPECT_NE(shown.find("<details class=\"ref added\""), std::string::npos);
  EXPECT_NE(shown.find("<details class=\"ref removed\""), std::string::npos);
  EXPECT_NE(shown.find("CustomData: <del>old &lt;i&gt;data&lt;/i&gt; &amp; more</del> \xe2\x86\x92 "
                       "<ins>new &lt;i&gt;data&lt;/i&gt; &amp; more</ins>"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("TesmoId: <del>T-I-1</del> \xe2\x86\x92 <ins>T-I-1b</ins>"),
            std::string::npos);
  EXPECT_NE(shown.find("class=\"inst entry added\""), std::string::npos);
  EXPECT_NE(shown.find("Added&lt;inst&gt;"), std::string::npos);
  EXPECT_NE(shown.find("class=\"inst entry removed\""), std::string::npos);
  EXPECT_NE(shown.find("Gone&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(shown.find("Same1"), std::string::npos);

  // "Changes only" leaves out what did not change.
  const std::string changes = Shown(Dom(page, "changes"));
  EXPECT_EQ(changes.find("Same1"), std::string::npos) << changes;
  EXPECT_EQ(Count(changes, "<details class=\"ref"), 3u) << changes;
  EXPECT_NE(changes.find("3 of 4 references"), std::string::npos);

  // Equal tables say so.
  const std::string same =
      Shown(Dom(Report({Data("report_old.json"), Data("report_old.json")}, "same")));
  EXPECT_NE(same.find("The tables are equal."), std::string::npos) << same;
  EXPECT_EQ(same.find("class=\"badge change-"), std::string::npos);
}

// A large table is shown a page at a time: the browser builds a hundred references, not all.
TEST_F(XcadmapReportTest, LargeTableIsPaged) {
  std::string text = "{\"version\": 12, \"References\": [";
  for (int i = 0; i < 250; ++i) {
    text += std::string(i == 0 ? "" : ",") + "{\"xCADId\": \"R" + std::to_string(i) +
            "\", \"TesmoId\": \"T" + std::to_string(i) +
            "\", \"IsLocal\": true, \"XCADSynchroStamp\": \"V3:QQ==\"}";
  }
  text += "]}";
  const std::string input = dir_ + "/large.json";
  WriteFile(input, text);
  const std::string shown = Shown(Dom(Report({input}, "large")));
  EXPECT_EQ(Count(shown, "<details class=\"ref"), 100u);
  EXPECT_NE(shown.find("Page 1 of 3"), std::string::npos) << shown.substr(0, 3000);
  EXPECT_NE(shown.find("250 of 250 references"), std::string::npos);
  EXPECT_NE(shown.find("data-ready-ms=\""), std::string::npos);
}

TEST_F(XcadmapReportTest, Screenshot) {
  const std::string page = Report({Data("report_old.json"), Data("report_new.json")}, "look");
  const std::string png = dir_ + "/look.png";
  Open(page, "", "--screenshot=" + png);
  const std::string image = xcad::test::ReadFile(png);
  ASSERT_GT(image.size(), 1000u);
  EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
