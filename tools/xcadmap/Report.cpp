// report: one self-contained HTML page on a table, or on the differences of two.
//
// The page carries the table(s) as JSON data in a script element and renders them in the
// browser, a page at a time, so that a table of 100,000 entries opens quickly. For two texts the
// differences are the library's comparison as `diff --json` writes it; the page only shows them.
// Its script and style are report/report.js and report/report.css, embedded at build time. No
// resource comes from the network.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "Host.h"
#include "TableFields.h"
#include "Text.h"
#include "ReportScript.h"
#include "ReportStyle.h"
#include "VRNOmxJsonString.h"
#include "VRNUnicodeString.h"
#include "XCADMappingDiff.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

// Compact JSON text written front to back: punctuation and keys as they are, strings through the
// library's escaper (VRNOmxJsonString.h), numbers and booleans; the caller keeps the structure.
class CompactJson {
 public:
  void Raw(std::string_view text) { out_.append(text.data(), text.size()); }
  void Raw(char c) { out_.push_back(c); }
  void String(std::string_view text) { VRNOmxAppendJsonString(out_, text); }
  void Bool(bool value) { Raw(value ? "true" : "false"); }
  template <typename Integer>
  void Int(Integer value) {
    out_ += std::to_string(value);
  }
  std::size_t Size() const { return out_.size(); }
  std::string& Text() { return out_; }

 private:
  std::string out_;
};

// Text for the inside of an HTML element.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// JSON that may stand inside a script element: "<", ">" and "&" as \u escapes (legal in JSON
// strings, and the only characters that can end the element or open a comment in it).
void AppendScriptSafe(std::string& out, std::string_view json) {
  out.reserve(out.size() + json.size());
  for (const char c : json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
}

// A table as compact rows: a reference is [xCADId, TesmoId, IsLocal, stamp, stamp version,
// CustomData, [instances]], an instance [xCADId, TesmoId, RefId, IsLocal, stamp, stamp version,
// CustomData].
void WriteTableJson(CompactJson& out, XCADMappingTable& table, const std::string& name,
                    const LoadResult& loaded) {
  out.Raw("{\"name\": ");
  out.String(name);
  out.Raw(", \"version\": ");
  out.Int(loaded.version);
  out.Raw(", \"envelope\": ");
  out.Bool(loaded.envelope);
  out.Raw(", \"refs\": [");
  const auto common = [&out](const EntryFields& entry) {
    out.Raw(", ");
    out.Bool(entry.is_local);
    out.Raw(", ");
    out.String(entry.stamp);
    out.Raw(", ");
    out.Int(entry.stamp_version);
    out.Raw(", ");
    out.String(entry.custom_data);
  };
  bool first = true;
  for (auto& reference : table.GetReferences()) {
    const EntryFields entry = Fields(reference);
    out.Raw(first ? "\n[" : ",\n[");
    first = false;
    out.String(entry.xcad_id);
    out.Raw(", ");
    out.String(entry.tesmo_id);
    common(entry);
    out.Raw(", [");
    bool first_instance = true;
    for (auto& instance : reference.GetInstances()) {
      const EntryFields item = Fields(instance);
      out.Raw(first_instance ? "[" : ", [");
      first_instance = false;
      out.String(item.xcad_id);
      out.Raw(", ");
      out.String(item.tesmo_id);
      out.Raw(", ");
      out.String(item.ref_id);
      common(item);
      out.Raw(']');
    }
    out.Raw("]]");
  }
  out.Raw("]}");
}

}  // namespace

int RunReport(Context& context, const std::vector<std::string>& paths, const std::string& output) {
  const bool diff = paths.size() == 2;
  CompactJson data;
  data.Raw(diff ? "{\"mode\": \"diff\"" : "{\"mode\": \"table\"");
  std::string title = "xcadmap report: " + DisplayName(paths[0]);
  std::string files = HtmlEscape(DisplayName(paths[0]));
  {
    XCADMappingTable first;
    LoadResult first_result;
    const int loaded = LoadTable(context, paths[0], first, &first_result);
    if (loaded != kExitOk) return loaded;
    if (!diff) {
      data.Raw(", \"table\": ");
      WriteTableJson(data, first, DisplayName(paths[0]), first_result);
    } else {
      XCADMappingTable second;
      LoadResult second_result;
      const int second_loaded = LoadTable(context, paths[1], second, &second_result);
      if (second_loaded != kExitOk) return second_loaded;
      title += " \xe2\x86\x92 " + DisplayName(paths[1]);
      files += " <span class=\"arrow\">\xe2\x86\x92</span> " + HtmlEscape(DisplayName(paths[1]));
      XCADMappingDiff comparison;
      VRNUnicodeString json;
      if (FAILED(XCADMappingDiff::Compare(first, second, comparison)) ||
          FAILED(comparison.ToJson(VRNUnicodeString(DisplayName(paths[0])),
                                   VRNUnicodeString(DisplayName(paths[1])), json))) {
        ReportError(context, output, "There is not enough memory to compare the tables.");
        return kExitError;
      }
      data.Raw(", \"old\": ");
      WriteTableJson(data, first, DisplayName(paths[0]), first_result);
      data.Raw(", \"new\": ");
      WriteTableJson(data, second, DisplayName(paths[1]), second_result);
      data.Raw(", \"diff\": ");
      data.Raw(json.Utf8());
    }
  }
  data.Raw('}');

  std::string page;
  page.reserve(data.Size() + data.Size() / 8 + sizeof kReportScript + sizeof kReportStyle + 4096);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing of the page may come from elsewhere: no network request, no inline handler.
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n";
  page += "<title>" + HtmlEscape(title) + "</title>\n<style>\n";
  page += kReportStyle;
  page += "</style>\n</head>\n";
  page += "<body>\n<header>\n<h1>xcadmap report</h1>\n<div class=\"files\">" + files + "</div>\n";
  page += "<div id=\"summary\"></div>\n<div class=\"controls\">\n";
  page +=
      "<input id=\"search\" type=\"search\" placeholder=\"Search identifiers and values\" "
      "aria-label=\"Search identifiers and field values\" autocomplete=\"off\">\n";
  if (diff) {
    page +=
        "<span class=\"views\" role=\"group\" aria-label=\"View\"><button type=\"button\" "
        "data-view=\"changes\">Changes</button><button type=\"button\" data-view=\"all\">Whole "
        "table</button></span>\n";
  }
  page += "<span id=\"count\"></span>\n</div>\n</header>\n";
  page += "<noscript><p>This page needs JavaScript to show the table.</p></noscript>\n";
  page += "<main id=\"list\"></main>\n";
  page +=
      "<nav><button id=\"prev\" type=\"button\">Previous</button><span id=\"page\"></span>"
      "<button id=\"next\" type=\"button\">Next</button></nav>\n";
  page += "<footer>Written by xcadmap. <span id=\"timing\"></span></footer>\n";
  page += "<script type=\"application/json\" id=\"report-data\">";
  AppendScriptSafe(page, data.Text());
  data = CompactJson();
  page += "</script>\n<script>\n";
  page += kReportScript;
  page += "</script>\n</body>\n</html>\n";

  const bool to_stdout = output.empty() || output == "-";
  std::FILE* out = to_stdout ? context.out : host::OpenForWriting(output);
  if (out == nullptr) {
    ReportError(context, output, std::strerror(errno));
    return kExitError;
  }
  const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
  const bool closed = to_stdout || std::fclose(out) == 0;
  if (!written || !closed) {
    if (!to_stdout)
      ReportError(context, output,
                  std::string("The report cannot be written: ") + std::strerror(errno));
    return kExitError;
  }
  return kExitOk;
}

namespace {

class ReportCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "report",
        "Write one self-contained HTML page for a browser: the table of FILE as a tree with a "
        "search box, or, for OLD NEW, the differences marked with a summary and a 'changes "
        "only' view.");
    // Any count is taken here, so that a wrong one is told in words by Validate.
    app->add_option("FILE", files_, "A mapping text, or the old and the new one")
        ->expected(0, -1)
        ->type_name("FILE");
    app->add_option("-o,--output", output_,
                    "Where to write the page ('-': standard output, the default)")
        ->type_name("OUT.html");
    return app;
  }
  std::vector<std::string> Forms() const override {
    return {"[OPTIONS] FILE", "[OPTIONS] OLD NEW"};
  }
  std::string Validate() override {
    if (files_.empty()) return "report needs a FILE, or OLD and NEW";
    if (files_.size() > 2) {
      return "report takes one FILE, or OLD and NEW, but " + std::to_string(files_.size()) +
             " files were given";
    }
    if (files_.size() == 2 && files_[0] == "-" && files_[1] == "-") {
      return "report reads standard input once: give '-' for OLD or for NEW, not for both";
    }
    return std::string();
  }
  int Run(Context& context) override { return RunReport(context, files_, output_); }

 private:
  std::vector<std::string> files_;
  std::string output_ = "-";
};

}  // namespace

std::unique_ptr<Command> MakeReportCommand() { return std::make_unique<ReportCommand>(); }

}  // namespace xcadmap
