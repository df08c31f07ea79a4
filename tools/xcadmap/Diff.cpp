// diff: two texts compared as tables.
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Commands.h"
#include "JsonTextInternal.h"
#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace xcadmap {
namespace {

// Text as a JSON string literal (the project's one escaper). Used for the JSON output and to
// show values unambiguously.
using xcad::json::Quote;

// The compared fields of one reference or instance, read once.
struct Entry {
  std::string tesmo_id;
  std::string ref_id;
  std::string custom_data;
  std::string stamp;
  int stamp_version = 0;
  bool is_local = false;
};

Entry Read(const XCADMappingReference& reference) {
  const auto content = XCADPrivateAccess::GetPrivate(reference);
  Entry entry;
  entry.tesmo_id = std::move(content->GetTesmoID().Utf8());
  entry.custom_data = std::move(content->GetCustomData().Utf8());
  entry.stamp = std::move(content->GetXSStamp().Utf8());
  entry.stamp_version = content->GetXSSVersion();
  entry.is_local = content->GetIsLocal();
  return entry;
}

Entry Read(const XCADMappingInstance& instance) {
  const auto content = XCADPrivateAccess::GetPrivate(instance);
  Entry entry;
  entry.tesmo_id = std::move(content->GetTesmoID().Utf8());
  entry.ref_id = std::move(content->GetRefID().Utf8());
  entry.custom_data = std::move(content->GetCustomData().Utf8());
  entry.stamp = std::move(content->GetXSStamp().Utf8());
  entry.stamp_version = content->GetXSSVersion();
  entry.is_local = content->GetIsLocal();
  return entry;
}

// One changed field, with both values already written as JSON values.
struct FieldChange {
  const char* field;
  std::string old_value;
  std::string new_value;
};

std::vector<FieldChange> Compare(const Entry& before, const Entry& after, bool instance) {
  std::vector<FieldChange> changes;
  auto text = [&changes](const char* field, const std::string& a, const std::string& b) {
    if (a != b) changes.push_back({field, Quote(a), Quote(b)});
  };
  text("TesmoId", before.tesmo_id, after.tesmo_id);
  if (instance) text("RefId", before.ref_id, after.ref_id);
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
  Report(std::FILE* out, bool json) : out_(out), json_(json) {}

  void Begin(const std::string& old_name, const std::string& new_name, int old_version,
             int new_version) {
    old_version_ = old_version;
    new_version_ = new_version;
    if (!json_) return;
    std::fprintf(out_, "{\n  \"old\": %s,\n  \"new\": %s,\n", Quote(old_name).c_str(),
                 Quote(new_name).c_str());
    std::fprintf(out_, "  \"versions\": {\"old\": %d, \"new\": %d},\n  \"differences\": [",
                 old_version, new_version);
  }

  // `reference` is the reference's identifier; `instance` is null for a reference.
  void Add(Change change, const std::string& reference, const std::string* instance,
           const std::vector<FieldChange>& fields = {}) {
    Counts& counts = instance != nullptr ? instances_ : references_;
    (change == Change::kAdded     ? counts.added
     : change == Change::kRemoved ? counts.removed
                                  : counts.changed) += 1;
    const char* change_name = change == Change::kAdded     ? "added"
                              : change == Change::kRemoved ? "removed"
                                                           : "changed";
    if (json_) {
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
      std::fwrite(line.data(), 1, line.size(), out_);
      return;
    }
    std::string line = change == Change::kAdded ? "+ " : change == Change::kRemoved ? "- " : "~ ";
    if (instance != nullptr) {
      line += "instance " + Quote(*instance) + " in reference " + Quote(reference);
    } else {
      line += "reference " + Quote(reference);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      line += i == 0 ? ": " : ", ";
      line += fields[i].field;
      line += ' ';
      line += fields[i].old_value;
      line += " -> ";
      line += fields[i].new_value;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
  }

  bool Equal() const { return references_.Total() + instances_.Total() == 0; }

  void End() {
    if (json_) {
      std::fprintf(out_, "%s],\n", first_ ? "" : "\n  ");
      std::fprintf(out_,
                   "  \"summary\": {\"references\": {\"added\": %zu, \"removed\": %zu, "
                   "\"changed\": %zu}, \"instances\": {\"added\": %zu, \"removed\": %zu, "
                   "\"changed\": %zu}},\n",
                   references_.added, references_.removed, references_.changed, instances_.added,
                   instances_.removed, instances_.changed);
      std::fprintf(out_, "  \"equal\": %s\n}\n", Equal() ? "true" : "false");
      return;
    }
    if (old_version_ != new_version_) {
      std::fprintf(out_, "format version %d -> %d (not a difference of the tables)\n", old_version_,
                   new_version_);
    }
    if (Equal()) {
      std::fprintf(out_, "no differences\n");
      return;
    }
    std::fprintf(out_,
                 "differences: references %zu added, %zu removed, %zu changed; instances %zu "
                 "added, %zu removed, %zu changed\n",
                 references_.added, references_.removed, references_.changed, instances_.added,
                 instances_.removed, instances_.changed);
  }

 private:
  struct Counts {
    std::size_t added = 0;
    std::size_t removed = 0;
    std::size_t changed = 0;
    std::size_t Total() const { return added + removed + changed; }
  };

  std::FILE* out_;
  bool json_;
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
  for (auto& instance : instances) {
    const std::string id = std::move(instance.GetXCADID().Utf8());
    report.Add(change, reference, &id);
  }
}

// Instances of two matched references, matched by XCAD identifier.
template <typename List>
void CompareInstances(Report& report, const std::string& reference, List& before, List& after) {
  std::unordered_map<std::string, const XCADMappingInstance*> old_by_id;
  old_by_id.reserve(before.size());
  for (const auto& instance : before) {
    old_by_id.emplace(std::move(instance.GetXCADID().Utf8()), &instance);
  }
  for (const auto& instance : after) {
    const std::string id = std::move(instance.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    if (found == old_by_id.end() || found->second == nullptr) {
      report.Add(Change::kAdded, reference, &id);
      continue;
    }
    const std::vector<FieldChange> fields =
        Compare(Read(*found->second), Read(instance), /*instance=*/true);
    found->second = nullptr;  // matched: not removed
    if (!fields.empty()) report.Add(Change::kChanged, reference, &id, fields);
  }
  for (const auto& instance : before) {
    const std::string id = std::move(instance.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    if (found != old_by_id.end() && found->second == &instance) {
      report.Add(Change::kRemoved, reference, &id);
    }
  }
}

}  // namespace

int RunDiff(Context& context, const std::string& old_path, const std::string& new_path, bool json) {
  XCADMappingTable before;
  if (!LoadTable(old_path, before, nullptr)) return kExitError;
  XCADMappingTable after;
  if (!LoadTable(new_path, after, nullptr)) return kExitError;

  Report report(context.out, json);
  report.Begin(DisplayName(old_path), DisplayName(new_path), TableVersion(before),
               TableVersion(after));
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
    XCADMappingReference& old_reference = *found->second;
    found->second = nullptr;
    const std::vector<FieldChange> fields =
        Compare(Read(old_reference), Read(reference), /*instance=*/false);
    if (!fields.empty()) report.Add(Change::kChanged, id, nullptr, fields);
    CompareInstances(report, id, old_reference.GetInstances(), reference.GetInstances());
  }
  for (auto& reference : old_references) {
    const std::string id = std::move(reference.GetXCADID().Utf8());
    const auto found = old_by_id.find(id);
    if (found != old_by_id.end() && found->second == &reference) {
      report.Add(Change::kRemoved, id, nullptr);
      ReportAllInstances(report, Change::kRemoved, id, reference.GetInstances());
    }
  }
  report.End();
  return report.Equal() ? kExitOk : kExitNegative;
}

}  // namespace xcadmap
