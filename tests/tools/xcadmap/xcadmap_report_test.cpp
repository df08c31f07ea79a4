// The HTML report of xcadmap, opened in a real browser (Chromium, headless): its content as the
// browser built it, and its look as a screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DiffCases.h"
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

  // Opens `page` (with `fragment` after the "#") headless in a window of `width` x `height`
  // and answers what Chromium printed with `mode` ("--dump-dom", or "--screenshot=PATH").
  std::string Open(const std::string& page, const std::string& fragment, const std::string& mode,
                   int width = 1200, int height = 800, const std::vector<std::string>& extra = {}) {
    const std::string profile = MakeTempDir("xcadmap_chromium_");
    EXPECT_FALSE(profile.empty());
    std::vector<std::string> args = {
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--hide-scrollbars",
        "--user-data-dir=" + profile,
        "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    // Chromium refuses to start its sandbox for root.
    if (RunningAsRoot()) args.push_back("--no-sandbox");
    args.insert(args.end(), extra.begin(), extra.end());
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

  // A copy of `page` with a script of the test's own after the page's, which writes what the
  // browser laid out into the body's "data-probe" attribute: the page and viewport widths, the
  // summary's filter buttons (text and where their bottom is) and the entry opened by "e=".
  std::string Probed(const std::string& page) {
    std::string text = xcad::test::ReadFile(page);
    const std::size_t end = text.rfind("</body>");
    EXPECT_NE(end, std::string::npos);
    text.insert(end, R"(<script>
(function () {
  var r = [];
  // A changed stamp of the opened entry shown with its two values, as a click shows them.
  document.querySelectorAll("details.target details.stamp").forEach(function (d) { d.open = true; });
  function add(k, v) { r.push(k + "=" + String(v).replace(/ /g, "_")); }
  add("scrollWidth", document.documentElement.scrollWidth);
  add("innerWidth", window.innerWidth);
  add("innerHeight", window.innerHeight);
  add("hash", location.hash.replace(/&/g, ","));
  document.querySelectorAll("[data-filter]").forEach(function (c) {
    add("chip." + c.getAttribute("data-filter"), c.textContent);
    add("bottom." + c.getAttribute("data-filter"), Math.round(c.getBoundingClientRect().bottom));
  });
  var t = document.querySelector("details.target");
  if (t) {
    add("target", t.getAttribute("data-entry"));
    add("target.open", t.open);
    add("target.top", Math.round(t.getBoundingClientRect().top));
  }
  document.body.setAttribute("data-probe", r.join(" "));
  if (window.parent !== window) window.parent.postMessage(r.join(" "), "*");
})();
</script>
)");
    const std::string probed = page + ".probed.html";
    WriteFile(probed, text);
    return probed;
  }

  // The probe's values, by name, for the page laid out in a viewport of `width` x `height`.
  // Chromium's headless windows are at least 500 pixels wide, so the page is opened in a frame
  // of that size inside a larger window; its probe posts the values to the outer page.
  std::map<std::string, std::string> Probe(const std::string& page, const std::string& fragment,
                                           int width, int height) {
    const std::string outer = dir_ + "/frame.html";
    WriteFile(outer, "<!DOCTYPE html><html><body style=\"margin:0\"><iframe src=\"file://" +
                         Probed(page) + (fragment.empty() ? "" : "#" + fragment) +
                         "\" style=\"border:0;display:block;width:" + std::to_string(width) +
                         "px;height:" + std::to_string(height) +
                         "px\"></iframe><script>window.addEventListener('message', function (e) "
                         "{ document.body.setAttribute('data-probe', String(e.data)); });"
                         "</script></body></html>");
    const std::string dom =
        Open(outer, "", "--dump-dom", width + 40, height + 40, {"--virtual-time-budget=10000"});
    std::map<std::string, std::string> values;
    const std::size_t at = dom.find("data-probe=\"");
    EXPECT_NE(at, std::string::npos) << dom.substr(0, 2000);
    if (at == std::string::npos) return values;
    const std::size_t start = at + 12;
    std::istringstream items(dom.substr(start, dom.find('"', start) - start));
    std::string item;
    while (items >> item) {
      const std::size_t eq = item.find('=');
      values[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return values;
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
  for (const char* text : {"T-ASM-1", "T-SAME-1", "T-REM-1", "T-I-1", "QUJDREVG", "SU5TVDI=",
                           "<dt>RefId</dt>", "<span class=\"badge root\">root</span>"}) {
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
  EXPECT_EQ(shown.find("data-view"), std::string::npos) << "a table has no changes view";

  // The search filters by any identifier, case aside, down to the reference that holds it.
  const std::string found = Shown(Dom(page, "q=t-rem"));
  EXPECT_EQ(Count(found, "<details class=\"ref"), 1u) << found;
  EXPECT_NE(found.find("Removed1"), std::string::npos);
  EXPECT_NE(found.find("1 of 3 references"), std::string::npos);
  const std::string by_instance = Shown(Dom(page, "q=%C3%A9crou"));
  EXPECT_EQ(Count(by_instance, "<details class=\"ref"), 1u) << by_instance;
  EXPECT_EQ(Count(by_instance, "class=\"inst\""), 1u) << by_instance;
  EXPECT_EQ(by_instance.find("Gone"), std::string::npos);
}

TEST_F(XcadmapReportTest, DiffOpensOnTheChanges) {
  const std::string page = Report({Data("report_old.json"), Data("report_new.json")}, "diff");
  const std::string shown = Shown(Dom(page));
  EXPECT_NE(shown.find("The tables differ."), std::string::npos) << shown;
  for (const char* chip : {"reference.added\" aria-pressed=\"false\">1 added",
                           "reference.removed\" aria-pressed=\"false\">1 removed",
                           "instance.changed\" aria-pressed=\"false\">1 changed",
                           "field.CustomData\" aria-pressed=\"false\">1 CustomData"}) {
    EXPECT_NE(shown.find(std::string("data-filter=\"") + chip), std::string::npos) << chip;
  }
  // Only the changes are listed, each with its kind; changed fields with both values.
  EXPECT_EQ(Count(shown, "<details class=\"change "), 6u) << shown;
  EXPECT_EQ(shown.find("Same1"), std::string::npos);
  EXPECT_NE(shown.find("6 of 6 changes"), std::string::npos);
  EXPECT_NE(
      shown.find("<dt>CustomData</dt><dd class=\"changed-field\"><del>old &lt;i&gt;data&lt;/i&gt; "
                 "&amp; more</del> \xe2\x86\x92 <ins>new &lt;i&gt;data&lt;/i&gt; &amp; more</ins>"),
      std::string::npos)
      << shown;
  EXPECT_NE(
      shown.find("<details class=\"change kind-removed\" data-entry=\"Gone&lt;/script&gt;\">"),
      std::string::npos);
  EXPECT_NE(shown.find("<details class=\"change kind-added\" data-entry=\"Added&lt;inst&gt;\">"),
            std::string::npos);

  // The whole table is one click (or "v=all") away: every reference, changes marked.
  const std::string all = Shown(Dom(page, "v=all"));
  EXPECT_EQ(Count(all, "<details class=\"ref"), 4u) << all;
  EXPECT_NE(all.find("Same1"), std::string::npos);
  EXPECT_NE(all.find("<details class=\"ref kind-removed\" data-entry=\"Removed1\""),
            std::string::npos);
  EXPECT_NE(all.find("<details class=\"inst kind-removed\" data-entry=\"Gone&lt;/script&gt;\""),
            std::string::npos)
      << all;

  // Search covers field values, old and new: "old <i>data" is only a CustomData value.
  const std::string found = Shown(Dom(page, "q=old%20%3Ci%3Edata"));
  EXPECT_EQ(Count(found, "<details class=\"change "), 1u) << found;

  // Equal tables say so.
  const std::string same =
      Shown(Dom(Report({Data("report_old.json"), Data("report_old.json")}, "same")));
  EXPECT_NE(same.find("The tables are equal."), std::string::npos) << same;
  EXPECT_EQ(same.find("<details class=\"change"), std::string::npos);
}

// The summary of every case of the comparison table names the same kinds.
TEST_F(XcadmapReportTest, SummaryOfEveryComparisonCase) {
  for (const auto& c : xcad::test::ReadDiffCases()) {
    SCOPED_TRACE(c.name);
    const std::string shown = Shown(Dom(Report({c.old_path, c.new_path}, c.name)));
    std::map<std::string, int> expected;
    for (const std::string& kind : c.kinds) ++expected[kind];
    for (const auto& [kind, n] : expected) {
      const std::string chip = "data-filter=\"" + kind + "\" aria-pressed=\"false\">" +
                               std::to_string(n) + " " + kind.substr(kind.find('.') + 1) + "<";
      EXPECT_NE(shown.find(chip), std::string::npos) << chip << "\n" << shown.substr(0, 3000);
    }
    EXPECT_EQ(Count(shown, "<details class=\"change "), c.kinds.size());
    EXPECT_EQ(Count(shown, "data-filter=\"reference.") + Count(shown, "data-filter=\"instance."),
              expected.size());
  }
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

// The reviewer's tables: 300 references (a root, 9 sub-assemblies, 290 parts) and 299
// instances (each sub-assembly in the root, each part in a sub-assembly). The new one has 10
// parts renamed (their instances too), 8 instances moved to another sub-assembly, 20 stamps and
// 10 custom-data fields changed, 5 parts added and 5 removed.
struct Scenario {
  std::string old_text;
  std::string new_text;
};

std::string Stamp(int seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string stamp = "V3:";
  unsigned state = 2654435761u * static_cast<unsigned>(seed + 1);
  for (int i = 0; i < 43; ++i) {
    state = state * 1103515245u + 12345u;
    stamp += kAlphabet[(state >> 16) % 64];
  }
  return stamp + "=";
}

std::string Number(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

Scenario ReviewerScenario() {
  Scenario scenario;
  for (const bool after : {false, true}) {
    std::string text = "{\"version\": 12, \"References\": [\n";
    const auto entry = [](const std::string& id, const std::string& tesmo, bool local,
                          const std::string& stamp, const std::string& custom) {
      return "\"xCADId\": \"" + id + "\", \"TesmoId\": \"" + tesmo +
             "\", \"IsLocal\": " + (local ? "true" : "false") + ", \"XCADSynchroStamp\": \"" +
             stamp + "\", \"CustomData\": \"" + custom + "\"";
    };
    const auto part_name = [after](int p) {
      return (after && p >= 11 && p <= 20 ? "BRACKET-" : "BRK-") + Number(p);
    };
    const auto part_exists = [after](int p) {
      return p <= 290 ? !(after && p >= 281 && p <= 285) : after && p <= 295;
    };
    const auto part_id = [&](int p) { return p > 290 ? "NEW-" + Number(p) : part_name(p); };
    const auto sub_of = [after](int p) {
      const int sub = p > 290 ? 0 : p % 9;
      return "SUB-0" + std::to_string((after && p >= 41 && p <= 48 ? sub + 1 : sub) % 9 + 1) +
             ".asm";
    };
    // The root with the sub-assemblies.
    text += "{" + entry("A.asm", "T-ROOT", false, Stamp(0), "root") + ", \"Instances\": [";
    for (int s = 1; s <= 9; ++s) {
      text += std::string(s == 1 ? "" : ", ") + "{" +
              entry("SUB-0" + std::to_string(s) + ":1", "T-ISUB-" + std::to_string(s), true,
                    Stamp(1000 + s), "") +
              ", \"RefId\": \"SUB-0" + std::to_string(s) + ".asm\"}";
    }
    text += "]}";
    for (int s = 1; s <= 9; ++s) {
      const std::string sub = "SUB-0" + std::to_string(s) + ".asm";
      text += ",\n{" + entry(sub, "T-SUB-" + std::to_string(s), true, Stamp(2000 + s), "") +
              ", \"Instances\": [";
      bool first = true;
      for (int p = 1; p <= 295; ++p) {
        if (!part_exists(p) || sub_of(p) != sub) continue;
        text += std::string(first ? "" : ", ") + "{" +
                entry(part_id(p) + ":1", "T-IPRT-" + Number(p), true, Stamp(3000 + p), "") +
                ", \"RefId\": \"" + part_id(p) + ".prt\"}";
        first = false;
      }
      text += "]}";
    }
    for (int p = 1; p <= 295; ++p) {
      if (!part_exists(p)) continue;
      const bool new_stamp = after && p >= 101 && p <= 120;
      const std::string custom =
          after && p >= 121 && p <= 130 ? "finish: anodized, revision B" : "finish: raw";
      text += ",\n{" +
              entry(part_id(p) + ".prt", "T-PRT-" + Number(p), true,
                    Stamp(new_stamp ? 9000 + p : p), custom) +
              "}";
    }
    text += "\n]}\n";
    (after ? scenario.new_text : scenario.old_text) = text;
  }
  return scenario;
}

// The reviewer's scenario, as a reviewer opens it: on a laptop screen and on a phone.
TEST_F(XcadmapReportTest, ReviewerScenario) {
  const Scenario scenario = ReviewerScenario();
  const std::string old_path = dir_ + "/old.json";
  const std::string new_path = dir_ + "/new.env";
  WriteFile(old_path, scenario.old_text);
  WriteFile(dir_ + "/new.json", scenario.new_text);
  const Outcome packed = RunTool({"pack", dir_ + "/new.json"});
  ASSERT_EQ(packed.status, 0) << packed.err;
  WriteFile(new_path, packed.out);
  const Outcome stat = RunTool({"diff", "--stat", old_path, new_path});
  EXPECT_EQ(stat.out,
            "differences: references 10 renamed, 5 added, 5 removed, 30 changed; instances 10 "
            "renamed, 8 moved, 5 added, 5 removed\nfields: 20 stamps, 10 RefId, 10 CustomData\n");
  const std::string page = Report({old_path, new_path}, "reviewer");

  // The first screen: the counts by kind and by field, the renames and moves among them, all
  // within the window, and the list of changes (not the whole tree).
  for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{390, 844}}) {
    SCOPED_TRACE(width);
    auto probe = Probe(page, "", width, height);
    EXPECT_EQ(probe["chip.reference.renamed"], "10_renamed");
    EXPECT_EQ(probe["chip.instance.moved"], "8_moved");
    EXPECT_EQ(probe["chip.instance.renamed"], "10_renamed");
    EXPECT_EQ(probe["chip.field.XCADSynchroStamp"], "20_stamps");
    EXPECT_EQ(probe["chip.field.CustomData"], "10_CustomData");
    const int fold = std::atoi(probe["innerHeight"].c_str());
    EXPECT_GT(fold, 0);
    for (const char* chip : {"reference.renamed", "instance.moved"}) {
      EXPECT_LE(std::atoi(probe[std::string("bottom.") + chip].c_str()), fold) << chip;
    }
    // No sideways scrolling: the page is as wide as the window.
    EXPECT_EQ(probe["scrollWidth"], probe["innerWidth"]);
    EXPECT_EQ(probe["innerWidth"], std::to_string(width));
  }
  const std::string first = Shown(Dom(page));
  EXPECT_EQ(Count(first, "<details class=\"change "), 78u);
  EXPECT_EQ(Count(first, "<details class=\"ref"), 0u);
  // A rename reads old -> new; a move from -> to; a changed stamp is a short mark.
  EXPECT_NE(first.find("<del class=\"id\">BRK-0011.prt</del><span class=\"arrow\">\xe2\x86\x92"
                       "</span><ins class=\"id\">BRACKET-0011.prt</ins>"),
            std::string::npos)
      << first.substr(0, 4000);
  EXPECT_NE(first.find("<span class=\"where\">from <code class=\"id\">SUB-06.asm</code> to "
                       "<code class=\"id\">SUB-07.asm</code></span>"),
            std::string::npos);
  EXPECT_EQ(Count(first, "<span class=\"mark\">stamp changed</span>"), 20u);

  // A filter reached through the address shows only the renames of references.
  const std::string renames = Shown(Dom(page, "f=reference.renamed"));
  EXPECT_EQ(Count(renames, "<details class=\"change kind-renamed\""), 10u)
      << renames.substr(0, 3000);
  EXPECT_EQ(Count(renames, "<details class=\"change "), 10u);
  EXPECT_NE(renames.find("data-filter=\"reference.renamed\" aria-pressed=\"true\""),
            std::string::npos);
  // "e=ID" opens the entry and scrolls to it, on its page of the whole table too.
  for (const std::string& fragment :
       {std::string("e=BRK-0120.prt"), std::string("v=all&e=BRK-0287.prt")}) {
    SCOPED_TRACE(fragment);
    auto probe = Probe(page, fragment, 1280, 800);
    EXPECT_EQ(probe["target"], fragment.substr(fragment.find("e=") + 2));
    EXPECT_EQ(probe["target.open"], "true");
    const int top = std::atoi(probe["target.top"].c_str());
    EXPECT_GE(top, -1);
    EXPECT_LT(top, std::atoi(probe["innerHeight"].c_str()));
  }
  EXPECT_NE(Shown(Dom(page, "v=all&e=BRK-0287.prt")).find("Page 3 of 4"), std::string::npos);
  // The address keeps the view: the page found for the entry is written into it, and a search
  // and a filter stay.
  EXPECT_EQ(Probe(page, "v=all&e=BRK-0287.prt", 1280, 800)["hash"], "#v=all,p=3,e=BRK-0287.prt");
  EXPECT_EQ(Probe(page, "q=bracket&f=instance.renamed&p=1", 1280, 800)["hash"],
            "#q=bracket,f=instance.renamed");
  const std::string searched = Shown(Dom(page, "q=anodized"));
  EXPECT_EQ(Count(searched, "<details class=\"change "), 10u) << "CustomData values are searched";
  // Opened entries (a changed stamp's two values shown) stay within a phone's width.
  EXPECT_EQ(Probe(page, "e=BRK-0101.prt", 390, 844)["target"], "BRK-0101.prt");
  EXPECT_EQ(Probe(page, "e=BRK-0101.prt", 390, 844)["scrollWidth"], "390");
  EXPECT_EQ(Probe(page, "v=all&e=SUB-02.asm", 390, 844)["scrollWidth"], "390");

  // Screenshots, checked by eye when the page changes; XCADMAP_KEEP_SCREENSHOTS names a folder
  // that keeps them with the page and the two texts.
  const char* keep = std::getenv("XCADMAP_KEEP_SCREENSHOTS");
  const std::string folder = keep != nullptr && *keep != '\0' ? keep : dir_;
  if (folder != dir_) {
    WriteFile(folder + "/report.html", xcad::test::ReadFile(page));
    WriteFile(folder + "/old.json", scenario.old_text);
    WriteFile(folder + "/new.env", packed.out);
  }
  for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{390, 844}}) {
    const std::string png = folder + "/report-" + std::to_string(width) + ".png";
    if (width >= 500) {
      Open(page, "", "--screenshot=" + png, width, height);
    } else {
      // The narrow page in a frame of its width (the window cannot be that narrow).
      const std::string outer = dir_ + "/narrow.html";
      WriteFile(outer,
                "<!DOCTYPE html><html><body style=\"margin:0;background:#888\"><iframe "
                "src=\"file://" +
                    page + "\" style=\"border:0;display:block;width:" + std::to_string(width) +
                    "px;height:" + std::to_string(height) +
                    "px;background:#fff\"></iframe></body></html>");
      Open(outer, "", "--screenshot=" + png, 500, height, {"--virtual-time-budget=5000"});
    }
    const std::string image = xcad::test::ReadFile(png);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

}  // namespace
