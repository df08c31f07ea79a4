// Comparing two mapping tables, written as text or as one JSON object.
#include "MappingDiff.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "EntryFields.h"
#include "VRNOmxJsonString.h"
#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace xcadtools {
namespace {

// The format version of a table, as read.
int TableVersion(XCADMappingTable& table) {
  // A table without a private object counts as version 0, so two such tables show no version
  // change in End().
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
  return content != nullptr ? content->GetVersion() : 0;
}

// Text as a JSON string literal (the project's one escaper). Used for the JSON output and to
// show values unambiguously.
std::string Quote(std::string_view text) { return VRNOmxJsonString(text); }

// One changed field, with both values already written as JSON values.
struct FieldChange {
  const char* field;
  std::string old_value;
  std::string new_value;
};

// Lists the fields that differ, in the order of the checks below, which is also the order they are
// printed in. An empty result means the pair is equal, and the callers then report nothing. The
// XCAD identifier is not compared, because it is the key the pair was matched by. A stamp version
// going from 1 to 2 gives {"XSSVersion", "1", "2"}.
std::vector<FieldChange> Compare(const EntryFields& before, const EntryFields& after,
                                 bool instance) {
  std::vector<FieldChange> changes;
  auto text = [&changes](const char* field, const std::string& a, const std::string& b) {
    if (a != b) changes.push_back({field, Quote(a), Quote(b)});
  };
  text("TesmoId", before.tesmo_id, after.tesmo_id);
  if (instance) text("RefId", before.ref_id, after.ref_id);
  // Booleans and integers are stored without Quote(): as bare words they are already valid JSON
  // values, and the text format prints the same strings.
  if (before.is_local != after.is_local) {
    changes.push_back(
        {"IsLocal", before.is_local ? "true" : "false", after.is_local ? "true" : "false"});
  }
  text("XCADSynchroStamp", before.stamp, after.stamp);
  if (before.stamp_version != after.stamp_version) {
    changes.push_back(
        {"XSSVersion", std::to_string(before.stamp_version), std::to_string(after.stamp_version)});
  }
  text("CustomData", before.custom_data, after.custom_data);
  return changes;
}

enum class Change { kAdded, kRemoved, kChanged };

// Writes the differences as they are found, in text or JSON, and counts them.
class Report {
 public:
  // Holds a reference to `out`, not a copy, so the callback must outlive the report. JSON output
  // always has the list, since only kSummary turns it off.
  Report(const DiffOutput& out, DiffFormat format)
      : out_(out), json_(format == DiffFormat::kJson), list_(format != DiffFormat::kSummary) {}

  // Must come before the first Add(): in JSON it opens the object and the differences array, which
  // Add() fills and End() closes. In text it writes nothing and only keeps the versions for End().
  void Begin(const std::string& old_name, const std::string& new_name, int old_version,
             int new_version) {
    old_version_ = old_version;
    new_version_ = new_version;
    if (!json_) return;
    out_("{\n  \"old\": " + Quote(old_name) + ",\n  \"new\": " + Quote(new_name) + ",\n");
    out_("  \"versions\": {\"old\": " + std::to_string(old_version) +
         ", \"new\": " + std::to_string(new_version) + "},\n  \"differences\": [");
  }

  // `reference` is the reference's identifier; `instance` is null for a reference.
  void Add(Change change, const std::string& reference, const std::string* instance,
           const std::vector<FieldChange>& fields = {}) {
    // Counting comes before the list_ test, so a summary shows the same totals as a full listing
    // and Equal() works in every format.
    Counts& counts = instance != nullptr ? instances_ : references_;
    (change == Change::kAdded     ? counts.added
     : change == Change::kRemoved ? counts.removed
                                  : counts.changed) += 1;
    const char* change_name = change == Change::kAdded     ? "added"
                              : change == Change::kRemoved ? "removed"
                                                           : "changed";
    if (!list_) return;
    if (json_) {
      // The comma goes in front of each object but the first, so objects can be written as they
      // are found, without knowing which one is last.
      std::string line = first_ ? "\n    {" : ",\n    {";
      first_ = false;
      line += "\"change\": \"";
      line += change_name;
      line += "\", \"object\": \"";
      line += instance != nullptr ? "instance" : "reference";
      line += "\", ";
      if (instance != nullptr) {
        line += "\"reference\": " + Quote(reference) + ", \"xCADId\": " + Quote(*instance);
      } else {
        line += "\"xCADId\": " + Quote(reference);
      }
      // Only changed entries arrive with fields; added and removed ones use the empty default and
      // get no "fields" key.
      if (!fields.empty()) {
        line += ", \"fields\": {";
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (i > 0) line += ", ";
          line += Quote(fields[i].field) + ": {\"old\": " + fields[i].old_value +
                  ", \"new\": " + fields[i].new_value + "}";
        }
        line += "}";
      }
      line += "}";
      out_(line);
      return;
    }
    std::string line = change == Change::kAdded ? "+ " : change == Change::kRemoved ? "- " : "~ ";
    if (instance != nullptr) {
      line += "instance " + Quote(*instance) + " in reference " + Quote(reference);
    } else {
      line += "reference " + Quote(reference);
    }
    // Gives lines such as `~ reference "R1": TesmoId "5" -> "7", IsLocal false -> true`.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      line += i == 0 ? ": " : ", ";
      line += fields[i].field;
      line += ' ';
      line += fields[i].old_value;
      line += " -> ";
      line += fields[i].new_value;
    }
    line += '\n';
    out_(line);
  }

  // Looks only at the counts, so a different format version alone still leaves the tables equal.
  // The answer is final only after the last Add().
  bool Equal() const { return references_.Total() + instances_.Total() == 0; }

  void End() {
    if (json_) {
      // With no object written, first_ is still true and the array closes at once as `[]`;
      // otherwise the bracket goes on a line of its own.
      out_(std::string(first_ ? "" : "\n  ") + "],\n");
      out_("  \"summary\": {\"references\": " + CountsJson(references_) +
           ", \"instances\": " + CountsJson(instances_) + "},\n");
      out_(std::string("  \"equal\": ") + (Equal() ? "true" : "false") + "\n}\n");
      return;
    }
    if (old_version_ != new_version_) {
      out_("format version " + std::to_string(old_version_) + " -> " +
           std::to_string(new_version_) + " (not a difference of the tables)\n");
    }
    if (Equal()) {
      out_("no differences\n");
      return;
    }
    out_("differences: references " + CountsText(references_) + "; instances " +
         CountsText(instances_) + "\n");
  }

 private:
  struct Counts {
    std::size_t added = 0;
    std::size_t removed = 0;
    std::size_t changed = 0;
    std::size_t Total() const { return added + removed + changed; }
  };

  static std::string CountsJson(const Counts& counts) {
    return "{\"added\": " + std::to_string(counts.added) +
           ", \"removed\": " + std::to_string(counts.removed) +
           ", \"changed\": " + std::to_string(counts.changed) + "}";
  }

  static std::string CountsText(const Counts& counts) {
    return std::to_string(counts.added) + " added, " + std::to_string(counts.removed) +
           " removed, " + std::to_string(counts.changed) + " changed";
  }

  const DiffOutput& out_;
  bool json_;
  bool list_;  // a line or object per difference
  bool first_ = true;
  int old_version_ = 0;
  int new_version_ = 0;
  Counts references_;
  Counts instances_;
};

// Every instance of `reference` as added or removed.
template <typename List>
void ReportAllInstances(Report& report, Change change, const std::string& reference,
                        List& instances) {
  // The caller has already added the reference itself. A new reference with 3 instances therefore
  // raises the reference count by 1 and the instance count by 3.
  for (auto& instance : instances) {
    const std::string id = std::move(instance.GetXCADID().Utf8());
    report.Add(change, reference, &id);
  }
}

// Instances of two matched references, matched by XCAD identifier.
template <typename List>
void CompareInstances(Report& report, const std::string& reference, List& before, List& after) {
  // The pointers lead into `before`, so that list must not change while the map is in use. A
  // pointer that is still set marks an instance not matched yet.
  std::unordered_map<std::string, const XCADMappingInstance*> old_by_id;
  old_by_id.reserve(before.size());
  for (const auto& instance : before) {
    old_by_id.emplace(std::move(instance.GetXCADID().Utf8()), &instance);
  }
  for (const auto& instance : after) {
    const std::string id = std::move(instance.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    // Either the identifier is not in the old list, or an earlier instance of `after` with the
    // same identifier has already taken the old one.
    if (found == old_by_id.end() || found->second == nullptr) {
      report.Add(Change::kAdded, reference, &id);
      continue;
    }
    const std::vector<FieldChange> fields =
        Compare(Fields(*found->second), Fields(instance), /*instance=*/true);
    found->second = nullptr;  // matched: not removed
    if (!fields.empty()) report.Add(Change::kChanged, reference, &id, fields);
  }
  // Walks the list and not the map, whose order is unspecified, so that removals come out in the
  // order of the table.
  for (const auto& instance : before) {
    const std::string id = std::move(instance.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    if (found != old_by_id.end() && found->second == &instance) {
      report.Add(Change::kRemoved, reference, &id);
    }
  }
}

}  // namespace

// Follows the order of `after` first, each reference with its instances, and then reports what is
// left of `before`. With old references A, B and new references B, C, it compares B, adds C and
// finally removes A. Returns true when no difference was counted, whatever the format.
bool WriteTableDiff(XCADMappingTable& before, XCADMappingTable& after, const std::string& old_name,
                    const std::string& new_name, DiffFormat format, const DiffOutput& out) {
  Report report(out, format);
  report.Begin(old_name, new_name, TableVersion(before), TableVersion(after));
  auto& old_references = before.GetReferences();
  auto& new_references = after.GetReferences();
  // Old references by identifier; an entry is cleared once its reference is matched. The first
  // of two references with one identifier is the one matched, as the table's lookups do.
  std::unordered_map<std::string, XCADMappingReference*> old_by_id;
  old_by_id.reserve(old_references.size());
  for (auto& reference : old_references) {
    old_by_id.emplace(std::move(reference.GetXCADID().Utf8()), &reference);
  }
  for (auto& reference : new_references) {
    const std::string id = std::move(reference.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    if (found == old_by_id.end() || found->second == nullptr) {
      report.Add(Change::kAdded, id, nullptr);
      ReportAllInstances(report, Change::kAdded, id, reference.GetInstances());
      continue;
    }
    // Taken before the map entry is cleared, because the comparisons below still need the old
    // reference.
    XCADMappingReference& old_reference = *found->second;
    found->second = nullptr;
    const std::vector<FieldChange> fields =
        Compare(Fields(old_reference), Fields(reference), /*instance=*/false);
    if (!fields.empty()) report.Add(Change::kChanged, id, nullptr, fields);
    // Runs even when the reference's own fields are equal, since its instances can still differ.
    CompareInstances(report, id, old_reference.GetInstances(), reference.GetInstances());
  }
  for (auto& reference : old_references) {
    const std::string id = std::move(reference.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    // A matched entry was set to null above, so an address that still agrees means no new
    // reference has this identifier.
    if (found != old_by_id.end() && found->second == &reference) {
      report.Add(Change::kRemoved, id, nullptr);
      ReportAllInstances(report, Change::kRemoved, id, reference.GetInstances());
    }
  }
  report.End();
  return report.Equal();
}

}  // namespace xcadtools
