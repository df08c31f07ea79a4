// The page of `xcadmap report`: one table as a tree, or the changes from one table to another.
// The data stands in the page as JSON (element "report-data"): the table(s) as compact rows and,
// for two texts, the library's comparison as `xcadmap diff --json` prints it. Nothing is fetched.
//
// The address fragment keeps the view: q=SEARCH, v=changes|all, f=FILTER (OBJECT.KIND such as
// "reference.renamed", a bare KIND, or "field.NAME"), p=PAGE (from 1) and e=ID (the entry to
// open and scroll to).
(function () {
  "use strict";
  var started = performance.now();
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var PAGE = 100, CHUNK = 200;
  var diffMode = data.mode === "diff";
  var KINDS = ["renamed", "moved", "added", "removed", "changed", "ambiguous"];
  var FIELDS = ["TesmoId", "RefId", "IsLocal", "XCADSynchroStamp", "XSSVersion", "CustomData"];

  // ---- Entries -----------------------------------------------------------------------------

  function instanceOf(row, parent) {
    return { id: row[0], tesmo: row[1], ref: row[2], local: row[3], stamp: row[4], ver: row[5],
             custom: row[6], parent: parent, change: null, insts: null };
  }
  function referenceOf(row) {
    var ref = { id: row[0], tesmo: row[1], ref: null, local: row[2], stamp: row[3], ver: row[4],
                custom: row[5], change: null, parent: null };
    ref.insts = row[6].map(function (r) { return instanceOf(r, ref); });
    return ref;
  }
  // The values of an entry by field name.
  function valueOf(e, field) {
    switch (field) {
      case "TesmoId": return e.tesmo;
      case "RefId": return e.ref;
      case "IsLocal": return e.local ? "true" : "false";
      case "XCADSynchroStamp": return e.stamp;
      case "XSSVersion": return String(e.ver);
      default: return e.custom;
    }
  }
  function index(refs) {
    var byId = {};
    refs.forEach(function (r) { if (!(r.id in byId)) byId[r.id] = r; });
    return byId;
  }
  function instanceIn(ref, id) {
    if (!ref) return null;
    for (var i = 0; i < ref.insts.length; i++) if (ref.insts[i].id === id) return ref.insts[i];
    return null;
  }
  function searchText(parts) {
    return parts.filter(function (p) { return p !== null && p !== undefined; })
        .join("\u0000").toLowerCase();
  }
  function entryText(e) {
    return e ? [e.id, e.tesmo, e.ref, e.custom, e.stamp] : [];
  }

  var table = diffMode ? null : data.table;
  var refs;          // the whole table (for two texts: the new one, removed entries added)
  var changes = [];  // for two texts: one item per difference

  if (!diffMode) {
    refs = table.refs.map(referenceOf);
  } else {
    var oldRefs = data.old.refs.map(referenceOf), oldById = index(oldRefs);
    refs = data["new"].refs.map(referenceOf);
    var newById = index(refs);
    // The old identifier of each new reference that was renamed, and the reverse.
    var oldNameOf = {}, newNameOf = {};
    data.diff.differences.forEach(function (d) {
      if (d.object === "reference" && d.change === "renamed") {
        oldNameOf[d.xCADId] = d.from;
        newNameOf[d.from] = d.xCADId;
      }
    });
    var oldParentOf = function (id) { return id in oldNameOf ? oldNameOf[id] : id; };
    data.diff.differences.forEach(function (d, n) {
      var item = { d: d, n: n, entry: null, old: null, id: d.xCADId };
      if (d.object === "reference") {
        if (d.change !== "removed") item.entry = newById[d.xCADId] || null;
        if (d.change !== "added") item.old = oldById[d.from !== undefined ? d.from : d.xCADId] || null;
        if (d.change === "ambiguous") item.old = null;
      } else if (d.change === "removed") {
        item.old = instanceIn(oldById[d.reference], d.xCADId);
      } else {
        item.entry = instanceIn(newById[d.reference], d.xCADId);
        var oldParent = d.change === "moved" ? d.fromReference : oldParentOf(d.reference);
        if (d.change !== "added" && d.change !== "ambiguous") {
          item.old = instanceIn(oldById[oldParent], d.from !== undefined ? d.from : d.xCADId);
        }
      }
      var shown = item.entry || item.old;
      if (shown) shown.change = item;
      var parts = [d.xCADId, d.from, d.reference, d.fromReference].concat(entryText(item.entry))
          .concat(entryText(item.old));
      (d.old || []).concat(d["new"] || []).forEach(function (e) { parts.push(e.xCADId, e.reference); });
      item.key = searchText(parts);
      item.fields = d.fields ? Object.keys(d.fields) : [];
      changes.push(item);
    });
    // The whole table: removed references at the end, removed instances in the reference
    // that holds their old reference's place.
    changes.forEach(function (item) {
      if (item.d.change !== "removed" || !item.old) return;
      if (item.d.object === "reference") {
        refs.push(item.old);
      } else {
        var owner = newById[newNameOf[item.d.reference] || item.d.reference];
        var oldOwner = oldById[item.d.reference];
        if (owner && !(oldOwner && oldOwner.change && oldOwner.change.d.change === "removed")) {
          owner.insts.push(item.old);
        }
      }
    });
  }
  // The changes view lists what asks for attention first: ambiguous pairings, renames, moves,
  // then additions, removals and changes; references before instances, each in table order.
  var RANK = { ambiguous: 0, renamed: 1, moved: 2, added: 3, removed: 4, changed: 5 };
  changes.sort(function (a, b) {
    return RANK[a.d.change] - RANK[b.d.change] ||
           (a.d.object === b.d.object ? 0 : a.d.object === "reference" ? -1 : 1) || a.n - b.n;
  });
  refs.forEach(function (r) {
    r.key = searchText(entryText(r));
    r.changed = !!r.change;
    r.insts.forEach(function (inst) {
      inst.key = searchText(entryText(inst));
      if (inst.change) r.changed = true;
    });
  });

  // ---- Building blocks ---------------------------------------------------------------------

  function el(tag, cls, text) {
    var node = document.createElement(tag);
    if (cls) node.className = cls;
    if (text !== undefined && text !== null) node.textContent = text;
    return node;
  }
  function show(value) {
    if (value === true) return "true";
    if (value === false) return "false";
    return String(value);
  }
  // One field: its value, or for a changed field the old and the new value; a changed stamp is
  // a short mark that opens on its two values.
  function fieldRow(list, name, value, change) {
    list.appendChild(el("dt", null, name));
    var dd = el("dd", change ? "changed-field" : null);
    if (!change) {
      dd.textContent = show(value);
    } else if (name === "XCADSynchroStamp") {
      var box = el("details", "stamp");
      var mark = el("summary", "mark", "stamp changed");
      mark.title = "Show the old and the new stamp";
      box.appendChild(mark);
      var was = el("div", "was");
      was.appendChild(el("del", null, show(change.old)));
      var now = el("div", "now");
      now.appendChild(el("ins", null, show(change["new"])));
      box.appendChild(was);
      box.appendChild(now);
      dd.appendChild(box);
    } else {
      dd.appendChild(el("del", null, show(change.old)));
      dd.appendChild(document.createTextNode(" \u2192 "));
      dd.appendChild(el("ins", null, show(change["new"])));
    }
    list.appendChild(dd);
  }
  function fieldList(e, fields, instance) {
    var list = el("dl", "fields");
    fields = fields || {};
    FIELDS.forEach(function (name) {
      if (name === "RefId" && !instance) return;
      fieldRow(list, name, valueOf(e, name), fields[name]);
    });
    return list;
  }
  function badge(kind) { return el("span", "badge kind-" + kind, kind); }
  function code(text) { return el("code", "id", text); }
  function arrow(parent) { parent.appendChild(el("span", "arrow", "\u2192")); }
  function fieldMarks(parent, fields) {
    fields.forEach(function (name) {
      parent.appendChild(el("span", "mark", name === "XCADSynchroStamp" ? "stamp changed" : name));
    });
  }

  // ---- The changes view --------------------------------------------------------------------

  function changeNode(item) {
    var d = item.d, instance = d.object === "instance";
    var node = el("details", "change kind-" + d.change);
    node.setAttribute("data-entry", item.id);
    var head = el("summary", "line");
    head.appendChild(badge(d.change));
    head.appendChild(el("span", "object", d.object));
    var ids = el("span", "ids");
    if (d.change === "ambiguous") {
      (d.old || []).forEach(function (e, i) {
        if (i) ids.appendChild(document.createTextNode(", "));
        ids.appendChild(code(e.xCADId));
      });
      arrow(ids);
      (d["new"] || []).forEach(function (e, i) {
        if (i) ids.appendChild(document.createTextNode(", "));
        ids.appendChild(code(e.xCADId));
      });
    } else if (d.from !== undefined) {
      ids.appendChild(el("del", "id", d.from));
      arrow(ids);
      ids.appendChild(el("ins", "id", d.xCADId));
    } else {
      ids.appendChild(code(d.xCADId));
    }
    head.appendChild(ids);
    if (instance) {
      var where = el("span", "where");
      if (d.change === "moved") {
        where.appendChild(document.createTextNode("from "));
        where.appendChild(code(d.fromReference));
        where.appendChild(document.createTextNode(" to "));
        where.appendChild(code(d.reference));
      } else if (d.change !== "ambiguous") {
        where.appendChild(document.createTextNode("in "));
        where.appendChild(code(d.reference));
      }
      head.appendChild(where);
    }
    fieldMarks(head, item.fields);
    node.appendChild(head);
    var body = el("div", "body");
    if (d.change === "ambiguous") {
      body.appendChild(el("p", "note", "These entries share XCAD or PLM identifiers in a way " +
          "that pairs no one old entry with one new entry; they are not compared."));
      var sides = [["Old", d.old || []], ["New", d["new"] || []]];
      sides.forEach(function (side) {
        var p = el("p", null, side[0] + ": ");
        side[1].forEach(function (e, i) {
          if (i) p.appendChild(document.createTextNode(", "));
          p.appendChild(code(e.xCADId));
          if (e.reference !== undefined) {
            p.appendChild(document.createTextNode(" in "));
            p.appendChild(code(e.reference));
          }
        });
        body.appendChild(p);
      });
    } else {
      var e = item.entry || item.old;
      if (e) body.appendChild(fieldList(e, d.fields, instance));
    }
    node.appendChild(body);
    return node;
  }

  // ---- The whole-table view ----------------------------------------------------------------

  function entryLine(head, e) {
    var c = e.change ? e.change.d : null;
    if (c) head.appendChild(badge(c.change));
    if (!e.parent && !e.local && !(c && c.change === "removed")) {
      head.appendChild(el("span", "badge root", "root"));
    }
    if (c && c.from !== undefined) {
      head.appendChild(el("del", "id", c.from));
      arrow(head);
      head.appendChild(el("ins", "id", e.id));
    } else {
      head.appendChild(code(e.id));
    }
    if (c && c.change === "moved") {
      var where = el("span", "where");
      where.appendChild(document.createTextNode("from "));
      where.appendChild(code(c.fromReference));
      head.appendChild(where);
    }
    if (e.change) fieldMarks(head, e.change.fields);
  }
  function instanceNode(inst) {
    var c = inst.change ? inst.change.d : null;
    var node = el("details", "inst" + (c ? " kind-" + c.change : ""));
    node.setAttribute("data-entry", inst.id);
    var head = el("summary", "line");
    entryLine(head, inst);
    node.appendChild(head);
    node.appendChild(fieldList(inst, c && c.fields, true));
    return node;
  }
  function appendInstances(box, insts, from) {
    var end = Math.min(insts.length, from + CHUNK);
    for (var i = from; i < end; i++) box.appendChild(instanceNode(insts[i]));
    if (end < insts.length) {
      var more = el("button", "more", "Show " + Math.min(CHUNK, insts.length - end) + " more of " +
                    (insts.length - end) + " instances");
      more.type = "button";
      more.addEventListener("click", function () {
        box.removeChild(more);
        appendInstances(box, insts, end);
      });
      box.appendChild(more);
    }
  }
  function referenceNode(item) {
    var r = item.ref, c = r.change ? r.change.d : null;
    var node = el("details", "ref" + (c ? " kind-" + c.change : ""));
    node.setAttribute("data-entry", r.id);
    var head = el("summary", "line");
    entryLine(head, r);
    if (r.insts.length) {
      head.appendChild(el("span", "count", item.insts.length === r.insts.length
          ? r.insts.length + (r.insts.length === 1 ? " instance" : " instances")
          : item.insts.length + " of " + r.insts.length + " instances"));
    }
    node.appendChild(head);
    node.appendChild(fieldList(r, c && c.fields, false));
    if (item.insts.length) {
      var box = el("div", "instances");
      node.appendChild(box);
      // Instances are built when first opened; a search opens the blocks it found.
      var built = false;
      node.build = function () { if (!built) { built = true; appendInstances(box, item.insts, 0); } };
      node.addEventListener("toggle", function () { if (node.open) node.build(); });
      if (item.insts.length <= 20 || query) { node.open = true; node.build(); }
    }
    return node;
  }

  // ---- State, filter and fragment ----------------------------------------------------------

  var list = document.getElementById("list"), count = document.getElementById("count");
  var search = document.getElementById("search");
  var pageLabel = document.getElementById("page");
  var prev = document.getElementById("prev"), next = document.getElementById("next");
  var viewButtons = document.querySelectorAll("[data-view]");
  var query = "", view = diffMode ? "changes" : "all", filterKey = "", page = 0, entry = "";
  var shown = [];

  function matchesFilter(item) {
    if (!filterKey) return true;
    var dot = filterKey.indexOf(".");
    if (dot < 0) return item.d.change === filterKey;
    var head = filterKey.slice(0, dot), tail = filterKey.slice(dot + 1);
    if (head === "field") return item.fields.indexOf(tail) >= 0;
    return item.d.object === head && item.d.change === tail;
  }
  function filter() {
    shown = [];
    if (view === "changes") {
      changes.forEach(function (item) {
        if (matchesFilter(item) && (!query || item.key.indexOf(query) >= 0)) shown.push(item);
      });
      return;
    }
    refs.forEach(function (r) {
      var own = !query || r.key.indexOf(query) >= 0;
      var insts = own ? r.insts : r.insts.filter(function (inst) {
        return inst.key.indexOf(query) >= 0;
      });
      if (own || insts.length) shown.push({ ref: r, insts: insts });
    });
  }
  function pages() { return Math.max(1, Math.ceil(shown.length / PAGE)); }
  function render() {
    if (page >= pages()) page = pages() - 1;
    if (page < 0) page = 0;
    var fragment = document.createDocumentFragment();
    for (var i = page * PAGE; i < Math.min(shown.length, (page + 1) * PAGE); i++) {
      fragment.appendChild(view === "changes" ? changeNode(shown[i]) : referenceNode(shown[i]));
    }
    list.textContent = "";
    list.appendChild(fragment);
    if (view === "changes") {
      count.textContent = shown.length + " of " + changes.length + " changes";
    } else {
      count.textContent = shown.length + " of " + refs.length + " references";
    }
    pageLabel.textContent = "Page " + (page + 1) + " of " + pages();
    prev.disabled = page === 0;
    next.disabled = page >= pages() - 1;
    for (var b = 0; b < viewButtons.length; b++) {
      viewButtons[b].setAttribute("aria-pressed", String(viewButtons[b].getAttribute("data-view") === view));
    }
    var chips = document.querySelectorAll("[data-filter]");
    for (var c = 0; c < chips.length; c++) {
      chips[c].setAttribute("aria-pressed", String(chips[c].getAttribute("data-filter") === filterKey));
    }
  }
  // An entry opened by a click is kept in the fragment (e=ID), so that the address shows it.
  list.addEventListener("click", function (event) {
    var head = event.target.closest ? event.target.closest("summary") : null;
    var node = head ? head.parentNode : null;
    if (!node || !node.hasAttribute || !node.hasAttribute("data-entry")) return;
    var id = node.getAttribute("data-entry");
    if (!node.open) entry = id;  // the click is about to open it
    else if (entry === id) entry = "";
    remember();
  });
  function remember() {
    var parts = [];
    if (search.value.trim()) parts.push("q=" + encodeURIComponent(search.value.trim()));
    if (diffMode && view !== "changes") parts.push("v=" + view);
    if (filterKey) parts.push("f=" + encodeURIComponent(filterKey));
    if (page > 0) parts.push("p=" + (page + 1));
    if (entry) parts.push("e=" + encodeURIComponent(entry));
    try { history.replaceState(null, "", parts.length ? "#" + parts.join("&") : location.pathname); }
    catch (e) { /* a page opened from a file may refuse: the view works the same */ }
  }
  function update(keepPage) {
    query = search.value.trim().toLowerCase();
    filter();
    if (!keepPage) page = 0;
    render();
    remember();
  }
  // Opens the entry `id` of the list shown: goes to its page, opens it and scrolls to it.
  function openEntry(id) {
    for (var i = 0; i < shown.length; i++) {
      var item = shown[i];
      var hit = view === "changes" ? item.id === id || item.d.from === id
                                   : item.ref.id === id || instanceIn(item.ref, id);
      if (!hit) continue;
      page = Math.floor(i / PAGE);
      render();
      var node = list.children[i % PAGE];
      if (view === "all" && item.ref.id !== id) {
        node.open = true;
        if (node.build) node.build();
        var inner = node.querySelectorAll("details.inst");
        for (var k = 0; k < inner.length; k++) {
          if (inner[k].getAttribute("data-entry") === id) { node = inner[k]; break; }
        }
      }
      node.open = true;
      node.classList.add("target");
      node.scrollIntoView({ block: "start" });
      return true;
    }
    return false;
  }
  function decode(text) {
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }

  // ---- Summary -----------------------------------------------------------------------------

  var summary = document.getElementById("summary");
  function line(text) { var div = el("div", null, text); summary.appendChild(div); return div; }
  var entries = 0;
  refs.forEach(function (r) { entries += 1 + r.insts.length; });
  function chip(parent, key, text) {
    var button = el("button", "chip", text);
    button.type = "button";
    button.setAttribute("data-filter", key);
    button.addEventListener("click", function () {
      filterKey = filterKey === key ? "" : key;
      view = "changes";
      entry = "";
      update();
    });
    parent.appendChild(button);
  }
  if (!diffMode) {
    line("Format version " + table.version + (table.envelope ? ", compressed envelope" : ", plain JSON") +
         "; " + table.refs.length + " references, " + (entries - table.refs.length) + " instances.");
  } else {
    var s = data.diff.summary, v = data.diff.versions;
    line(data.diff.equal ? "The tables are equal." : "The tables differ.");
    [["references", "reference", "References"], ["instances", "instance", "Instances"]]
        .forEach(function (o) {
          var counts = s[o[0]], line = el("div", "counts"), row = el("span", "chips");
          line.appendChild(el("span", "label", o[2] + ":"));
          line.appendChild(row);
          var any = false;
          KINDS.forEach(function (kind) {
            if (!counts[kind]) return;
            any = true;
            chip(row, o[1] + "." + kind, counts[kind] + " " + kind);
          });
          if (!any) row.appendChild(el("span", "none", "no changes"));
          summary.appendChild(line);
        });
    var fieldLine = el("div", "counts"), fieldRowNode = el("span", "chips");
    fieldLine.appendChild(el("span", "label", "Fields:"));
    fieldLine.appendChild(fieldRowNode);
    var fieldsShown = FIELDS.filter(function (f) { return s.fields[f] > 0; })
        .sort(function (a, b) { return s.fields[b] - s.fields[a]; });
    fieldsShown.forEach(function (f) {
      var n = s.fields[f];
      var label = f === "XCADSynchroStamp" ? (n === 1 ? "stamp" : "stamps")
                : f === "XSSVersion" ? (n === 1 ? "stamp version" : "stamp versions") : f;
      chip(fieldRowNode, "field." + f, n + " " + label);
    });
    if (fieldsShown.length) summary.appendChild(fieldLine);
    line("Format version " + v.old + " \u2192 " + v["new"] +
         (v.old !== v["new"] ? " (not a difference of the tables)." : "."));
  }

  // ---- Start -------------------------------------------------------------------------------

  var wanted = "";
  location.hash.replace(/^#/, "").split("&").forEach(function (part) {
    var eq = part.indexOf("="), name = eq < 0 ? part : part.slice(0, eq);
    var value = eq < 0 ? "" : decode(part.slice(eq + 1));
    if (name === "q") search.value = value;
    if (name === "v" && diffMode && (value === "all" || value === "changes")) view = value;
    if (name === "changes" && diffMode) view = "changes";
    if (name === "f" && diffMode) filterKey = value;
    if (name === "p") page = Math.max(0, (parseInt(value, 10) || 1) - 1);
    if (name === "e") wanted = value;
  });
  if (filterKey) view = "changes";
  search.addEventListener("input", function () { entry = ""; update(); });
  for (var b = 0; b < viewButtons.length; b++) {
    viewButtons[b].addEventListener("click", function (event) {
      view = event.currentTarget.getAttribute("data-view");
      if (view === "all") filterKey = "";
      entry = "";
      update();
    });
  }
  prev.addEventListener("click", function () { page--; entry = ""; render(); remember(); window.scrollTo(0, 0); });
  next.addEventListener("click", function () { page++; entry = ""; render(); remember(); window.scrollTo(0, 0); });
  query = search.value.trim().toLowerCase();
  filter();
  render();
  if (wanted && openEntry(wanted)) entry = wanted;
  remember();
  // Milliseconds since the page was opened (reading and parsing included), and of the script.
  var ready = Math.round(performance.now()), took = Math.round(performance.now() - started);
  document.body.setAttribute("data-ready-ms", String(ready));
  document.body.setAttribute("data-script-ms", String(took));
  document.getElementById("timing").textContent =
      entries + " entries; shown " + ready + " ms after opening (" + took + " ms of script).";
})();
