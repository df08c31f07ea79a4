// report: one self-contained HTML page on a table, or on the differences of two.
//
// The page carries the table(s) as JSON data in a script element and renders them in the
// browser, a page of references at a time, so that a table of 100,000 entries opens quickly.
// For two texts the differences are those of the comparison that `diff --json` writes; the page
// only marks them. No resource comes from the network.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "Host.h"
#include "MappingDiff.h"
#include "TableFields.h"
#include "Text.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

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
void AppendTableJson(std::string& out, XCADMappingTable& table, const std::string& name,
                     const LoadResult& loaded) {
  out += "{\"name\": ";
  AppendJsonQuoted(out, name);
  out += ", \"version\": " + std::to_string(loaded.version);
  out += loaded.envelope ? ", \"envelope\": true" : ", \"envelope\": false";
  out += ", \"refs\": [";
  bool first = true;
  const auto common = [&out](const EntryFields& entry) {
    out += entry.is_local ? ", 1, " : ", 0, ";
    AppendJsonQuoted(out, entry.stamp);
    out += ", " + std::to_string(entry.stamp_version) + ", ";
    AppendJsonQuoted(out, entry.custom_data);
  };
  for (auto& reference : table.GetReferences()) {
    const EntryFields entry = Fields(reference);
    out += first ? "\n[" : ",\n[";
    first = false;
    AppendJsonQuoted(out, entry.xcad_id);
    out += ", ";
    AppendJsonQuoted(out, entry.tesmo_id);
    common(entry);
    out += ", [";
    bool first_instance = true;
    for (auto& instance : reference.GetInstances()) {
      const EntryFields item = Fields(instance);
      out += first_instance ? "[" : ", [";
      first_instance = false;
      AppendJsonQuoted(out, item.xcad_id);
      out += ", ";
      AppendJsonQuoted(out, item.tesmo_id);
      out += ", ";
      AppendJsonQuoted(out, item.ref_id);
      common(item);
      out += "]";
    }
    out += "]]";
  }
  out += "]}";
}

constexpr const char* kStyle = R"css(
:root { --added: #e6ffec; --added-mark: #1a7f37; --removed: #ffebe9; --removed-mark: #cf222e;
        --changed: #fff8c5; --changed-mark: #9a6700; --line: #d0d7de; --muted: #57606a; }
* { box-sizing: border-box; }
body { font: 14px/1.45 system-ui, sans-serif; margin: 0; color: #1f2328; background: #fff; }
header { position: sticky; top: 0; background: #f6f8fa; border-bottom: 1px solid var(--line);
         padding: 10px 16px; z-index: 1; }
h1 { font-size: 18px; margin: 0 0 4px; word-break: break-all; }
#summary { margin: 4px 0 8px; color: var(--muted); }
#summary b { color: #1f2328; }
.controls { display: flex; gap: 12px; align-items: center; flex-wrap: wrap; }
#search { font: inherit; padding: 4px 8px; width: 28em; max-width: 100%;
          border: 1px solid var(--line); border-radius: 6px; }
#count { color: var(--muted); }
main { padding: 8px 16px 16px; }
details.ref { border: 1px solid var(--line); border-radius: 6px; margin: 6px 0; }
details.ref > summary { padding: 4px 8px; cursor: pointer; }
.entry { font-family: ui-monospace, monospace; font-size: 13px; }
.instances { padding: 0 8px 6px 28px; }
.inst { padding: 2px 6px; border-left: 3px solid var(--line); margin: 2px 0; }
.id { font-weight: 600; }
.field { margin-left: 12px; color: var(--muted); }
.field .value { color: #1f2328; }
.badge { display: inline-block; font: 600 11px system-ui, sans-serif; padding: 0 6px;
         border-radius: 10px; margin-right: 6px; vertical-align: 1px; }
.badge.root { background: #ddf4ff; color: #0969da; }
.added { background: var(--added); } .added > .badge.change, .badge.added { color: var(--added-mark); }
.removed { background: var(--removed); }
.changed { background: var(--changed); }
.inst.added { border-left-color: var(--added-mark); }
.inst.removed { border-left-color: var(--removed-mark); }
.inst.changed { border-left-color: var(--changed-mark); }
.badge.change-added { background: var(--added-mark); color: #fff; }
.badge.change-removed { background: var(--removed-mark); color: #fff; }
.badge.change-changed { background: var(--changed-mark); color: #fff; }
del { background: var(--removed); color: var(--removed-mark); }
ins { background: var(--added); color: var(--added-mark); text-decoration: none; }
nav { display: flex; gap: 8px; align-items: center; padding: 0 16px 24px; }
button { font: inherit; }
footer { color: var(--muted); font-size: 12px; padding: 0 16px 16px; }
)css";

constexpr const char* kScript = R"js(
(function () {
  "use strict";
  var started = performance.now();
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var PAGE = 100, CHUNK = 200;
  var diffMode = data.mode === "diff";

  function instanceOf(row) {
    return { id: row[0], tesmo: row[1], ref: row[2], local: row[3], stamp: row[4], ver: row[5],
             custom: row[6], change: "same", fields: null };
  }
  function referenceOf(row) {
    var ref = { id: row[0], tesmo: row[1], local: row[2], stamp: row[3], ver: row[4],
                custom: row[5], change: "same", fields: null, insts: row[6].map(instanceOf) };
    return ref;
  }
  function key(e) { return (e.id + "\u0000" + e.tesmo + "\u0000" + (e.ref || "")).toLowerCase(); }

  var refs;
  if (!diffMode) {
    refs = data.table.refs.map(referenceOf);
  } else {
    var changes = {};
    data.diff.differences.forEach(function (d) {
      changes[d.object === "instance" ? "i\u0000" + d.reference + "\u0000" + d.xCADId
                                      : "r\u0000" + d.xCADId] = d;
    });
    var oldRefs = data.old.refs.map(referenceOf), oldById = {};
    oldRefs.forEach(function (r) { if (!(r.id in oldById)) oldById[r.id] = r; });
    var firstInstance = function (ref, id) {
      for (var i = 0; i < ref.insts.length; i++) if (ref.insts[i].id === id) return ref.insts[i];
      return null;
    };
    refs = data["new"].refs.map(referenceOf);
    refs.forEach(function (r) {
      var d = changes["r\u0000" + r.id];
      if (d) { r.change = d.change; r.fields = d.fields || null; }
      r.insts.forEach(function (inst) {
        var di = changes["i\u0000" + r.id + "\u0000" + inst.id];
        if (di) { inst.change = di.change; inst.fields = di.fields || null; }
      });
    });
    var byId = {};
    refs.forEach(function (r) { if (!(r.id in byId)) byId[r.id] = r; });
    data.diff.differences.forEach(function (d) {
      if (d.change !== "removed") return;
      var old = oldById[d.object === "instance" ? d.reference : d.xCADId];
      if (!old) return;
      if (d.object === "reference") {
        old.change = "removed";
        old.insts.forEach(function (inst) { inst.change = "removed"; });
        refs.push(old);
      } else if (byId[d.reference]) {
        var inst = firstInstance(old, d.xCADId);
        if (inst) { inst.change = "removed"; byId[d.reference].insts.push(inst); }
      }
    });
  }
  refs.forEach(function (r) {
    r.key = key(r);
    r.changed = r.change !== "same";
    r.insts.forEach(function (inst) {
      inst.key = key(inst);
      if (inst.change !== "same") r.changed = true;
    });
  });

  function el(tag, cls, text) {
    var node = document.createElement(tag);
    if (cls) node.className = cls;
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function show(value) { return typeof value === "string" ? value : JSON.stringify(value); }
  function field(parent, label, value, change) {
    var span = el("span", "field");
    span.appendChild(document.createTextNode(label + ": "));
    if (change) {
      span.appendChild(el("del", null, show(change.old)));
      span.appendChild(document.createTextNode(" \u2192 "));
      span.appendChild(el("ins", null, show(change["new"])));
    } else {
      span.appendChild(el("span", "value", show(value)));
    }
    parent.appendChild(span);
  }
  function fields(parent, e, instance) {
    var f = e.fields || {};
    field(parent, "TesmoId", e.tesmo, f.TesmoId);
    if (instance) field(parent, "RefId", e.ref, f.RefId);
    field(parent, "IsLocal", e.local ? "true" : "false", f.IsLocal);
    field(parent, "XCADSynchroStamp", e.stamp, f.XCADSynchroStamp);
    field(parent, "XSSVersion", String(e.ver), f.XSSVersion);
    field(parent, "CustomData", e.custom, f.CustomData);
  }
  function badges(parent, e, root) {
    if (e.change !== "same") parent.appendChild(el("span", "badge change-" + e.change, e.change));
    if (root) parent.appendChild(el("span", "badge root", "root"));
  }
  function instanceNode(inst) {
    var row = el("div", "inst entry" + (inst.change !== "same" ? " " + inst.change : ""));
    badges(row, inst, false);
    row.appendChild(el("span", "id", inst.id));
    fields(row, inst, true);
    return row;
  }
  function appendInstances(box, insts, from) {
    var end = Math.min(insts.length, from + CHUNK);
    for (var i = from; i < end; i++) box.appendChild(instanceNode(insts[i]));
    if (end < insts.length) {
      var more = el("button", "more", "Show " + Math.min(CHUNK, insts.length - end) + " more of " +
                    (insts.length - end) + " instances");
      more.addEventListener("click", function () {
        box.removeChild(more);
        appendInstances(box, insts, end);
      });
      box.appendChild(more);
    }
  }
  function referenceNode(item) {
    var r = item.ref;
    var node = el("details", "ref" + (r.change !== "same" ? " " + r.change : ""));
    var head = el("summary", "entry");
    badges(head, r, !r.local && r.change !== "removed");
    head.appendChild(el("span", "id", r.id));
    fields(head, r, false);
    if (r.insts.length) {
      head.appendChild(el("span", "field", item.insts.length === r.insts.length
          ? r.insts.length + (r.insts.length === 1 ? " instance" : " instances")
          : item.insts.length + " of " + r.insts.length + " instances"));
    }
    node.appendChild(head);
    if (item.insts.length) {
      var box = el("div", "instances");
      node.appendChild(box);
      // Instances are built when first opened; small blocks and filtered views open at once.
      var built = false;
      var build = function () { if (!built) { built = true; appendInstances(box, item.insts, 0); } };
      node.addEventListener("toggle", function () { if (node.open) build(); });
      if (item.insts.length <= 20 || query || changesOnly) { node.open = true; build(); }
    }
    return node;
  }

  var tree = document.getElementById("tree"), count = document.getElementById("count");
  var search = document.getElementById("search"), only = document.getElementById("changes-only");
  var pageLabel = document.getElementById("page");
  var prev = document.getElementById("prev"), next = document.getElementById("next");
  var query = "", changesOnly = false, page = 0, shown = [];

  function filter() {
    shown = [];
    for (var i = 0; i < refs.length; i++) {
      var r = refs[i];
      if (changesOnly && !r.changed) continue;
      var own = !query || r.key.indexOf(query) >= 0;
      var insts = r.insts.filter(function (inst) {
        return (!changesOnly || inst.change !== "same" || r.change === "added" ||
                r.change === "removed") && (own || inst.key.indexOf(query) >= 0);
      });
      if (own || insts.length) shown.push({ ref: r, insts: own && !changesOnly ? r.insts : insts });
    }
    page = 0;
  }
  function render() {
    var pages = Math.max(1, Math.ceil(shown.length / PAGE));
    if (page >= pages) page = pages - 1;
    var fragment = document.createDocumentFragment();
    for (var i = page * PAGE; i < Math.min(shown.length, (page + 1) * PAGE); i++) {
      fragment.appendChild(referenceNode(shown[i]));
    }
    tree.textContent = "";
    tree.appendChild(fragment);
    count.textContent = shown.length + " of " + refs.length + " references";
    pageLabel.textContent = "Page " + (page + 1) + " of " + pages;
    prev.disabled = page === 0;
    next.disabled = page >= pages - 1;
  }
  function remember() {
    var parts = [];
    if (query) parts.push("q=" + encodeURIComponent(search.value));
    if (changesOnly) parts.push("changes");
    try { history.replaceState(null, "", parts.length ? "#" + parts.join("&") : location.pathname); }
    catch (e) { /* a page opened from a file may refuse: the view works the same */ }
  }
  function update() {
    query = search.value.trim().toLowerCase();
    changesOnly = !!(only && only.checked);
    filter();
    render();
    remember();
  }
  // "#q=TEXT&changes" opens the page with that search and view.
  location.hash.replace(/^#/, "").split("&").forEach(function (part) {
    if (part.indexOf("q=") === 0) {
      try { search.value = decodeURIComponent(part.slice(2)); }
      catch (e) { search.value = part.slice(2); }
    }
    if (part === "changes" && only) only.checked = true;
  });

  var summary = document.getElementById("summary");
  function line(text) { summary.appendChild(el("div", null, text)); }
  var entries = 0;
  refs.forEach(function (r) { entries += 1 + r.insts.length; });
  if (!diffMode) {
    var t = data.table;
    line("Format version " + t.version + (t.envelope ? ", compressed envelope" : ", plain JSON") +
         "; " + t.refs.length + " references, " + (entries - t.refs.length) + " instances.");
  } else {
    var s = data.diff.summary, v = data.diff.versions;
    var counts = function (c) {
      return c.added + " added, " + c.removed + " removed, " + c.changed + " changed";
    };
    line(data.diff.equal ? "The tables are equal." : "The tables differ.");
    line("References: " + counts(s.references) + ". Instances: " + counts(s.instances) + ".");
    line("Format version " + v.old + " \u2192 " + v["new"] +
         (v.old !== v["new"] ? " (not a difference of the tables)." : "."));
  }

  search.addEventListener("input", update);
  if (only) only.addEventListener("change", update);
  prev.addEventListener("click", function () { page--; render(); window.scrollTo(0, 0); });
  next.addEventListener("click", function () { page++; render(); window.scrollTo(0, 0); });
  query = search.value.trim().toLowerCase();
  changesOnly = !!(only && only.checked);
  filter();
  render();
  // Milliseconds since the page was opened (reading and parsing included), and of the script.
  var ready = Math.round(performance.now()), took = Math.round(performance.now() - started);
  document.body.setAttribute("data-ready-ms", String(ready));
  document.body.setAttribute("data-script-ms", String(took));
  document.getElementById("timing").textContent =
      entries + " entries; shown " + ready + " ms after opening (" + took + " ms of script).";
})();
)js";

}  // namespace

int RunReport(Context& context, const std::vector<std::string>& paths, const std::string& output) {
  const bool diff = paths.size() == 2;
  std::string data = "{\"mode\": ";
  data += diff ? "\"diff\"" : "\"table\"";
  std::string title;
  {
    XCADMappingTable first;
    LoadResult first_result;
    const int loaded = LoadTable(context, paths[0], first, &first_result);
    if (loaded != kExitOk) return loaded;
    if (!diff) {
      title = "xcadmap report: " + DisplayName(paths[0]);
      data += ", \"table\": ";
      AppendTableJson(data, first, DisplayName(paths[0]), first_result);
    } else {
      XCADMappingTable second;
      LoadResult second_result;
      const int second_loaded = LoadTable(context, paths[1], second, &second_result);
      if (second_loaded != kExitOk) return second_loaded;
      title = "xcadmap report: " + DisplayName(paths[0]) + " \xe2\x86\x92 " + DisplayName(paths[1]);
      data += ", \"old\": ";
      AppendTableJson(data, first, DisplayName(paths[0]), first_result);
      data += ", \"new\": ";
      AppendTableJson(data, second, DisplayName(paths[1]), second_result);
      data += ", \"diff\": ";
      xcadtools::WriteTableDiff(first, second, DisplayName(paths[0]), DisplayName(paths[1]),
                                xcadtools::DiffFormat::kJson,
                                [&data](std::string_view piece) { data.append(piece); });
    }
  }
  data += "}";

  std::string page;
  page.reserve(data.size() + data.size() / 8 + 16384);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing of the page may come from elsewhere: no network request, no inline handler.
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n";
  page += "<title>" + HtmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n";
  page += "<body>\n<header>\n<h1>" + HtmlEscape(title) + "</h1>\n<div id=\"summary\"></div>\n";
  page += "<div class=\"controls\">\n";
  page +=
      "<input id=\"search\" type=\"search\" placeholder=\"Filter by XCAD, PLM or reference "
      "identifier\" aria-label=\"Filter by identifier\" autocomplete=\"off\">\n";
  if (diff) {
    page += "<label><input id=\"changes-only\" type=\"checkbox\"> Changes only</label>\n";
  }
  page += "<span id=\"count\"></span>\n</div>\n</header>\n";
  page += "<noscript><p>This page needs JavaScript to show the table.</p></noscript>\n";
  page += "<main id=\"tree\"></main>\n";
  page +=
      "<nav><button id=\"prev\" type=\"button\">Previous</button><span id=\"page\"></span>"
      "<button id=\"next\" type=\"button\">Next</button></nav>\n";
  page += "<footer>Written by xcadmap. <span id=\"timing\"></span></footer>\n";
  page += "<script type=\"application/json\" id=\"report-data\">";
  AppendScriptSafe(page, data);
  data = std::string();
  page += "</script>\n<script>";
  page += kScript;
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
  bool ReadsTexts() const override { return true; }
  int Run(Context& context) override { return RunReport(context, files_, output_); }

 private:
  std::vector<std::string> files_;
  std::string output_ = "-";
};

}  // namespace

std::unique_ptr<Command> MakeReportCommand() { return std::make_unique<ReportCommand>(); }

}  // namespace xcadmap
