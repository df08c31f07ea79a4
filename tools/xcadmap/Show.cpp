// show: the summary of a table and its dump, or the table as JSON.
#include <cstdio>
#include <optional>
#include <string>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "TableFields.h"
#include "Text.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNUnicodeString.h"
#include "XCADLogger.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace xcadmap {
namespace {

std::size_t CountInstances(XCADMappingTable& table) {
  std::size_t instances = 0;
  for (auto& reference : table.GetReferences()) instances += reference.GetInstances().size();
  return instances;
}

// True when a field that the dump shows holds a control character.
bool DumpNeedsEscapes(const EntryFields& entry) {
  return HasControlCharacter(entry.xcad_id) || HasControlCharacter(entry.tesmo_id) ||
         HasControlCharacter(entry.ref_id) || HasControlCharacter(entry.stamp);
}

// The stamp text that a value constructor stores as `bare` with any version: one prefix that
// the constructor takes off again (the version is set afterwards).
VRNUnicodeString StampText(const std::string& bare) { return VRNUnicodeString("V0:" + bare); }

// A copy of `reference` for the dump, its shown fields as ShownValue gives them, when one of
// them holds a control character; null otherwise (the reference is dumped as it is).
std::optional<XCADMappingReference> ShownCopy(XCADMappingReference& reference) {
  const EntryFields fields = Fields(reference);
  bool needed = DumpNeedsEscapes(fields);
  for (auto& instance : reference.GetInstances())
    needed = needed || DumpNeedsEscapes(Fields(instance));
  if (!needed) return std::nullopt;
  XCADMappingReference copy(
      VRNUnicodeString(ShownValue(fields.xcad_id)), VRNUnicodeString(ShownValue(fields.tesmo_id)),
      StampText(ShownValue(fields.stamp)), VRNUnicodeString(fields.custom_data), fields.is_local);
  XCADPrivateAccess::GetPrivate(copy)->SetXSSVersion(fields.stamp_version);
  for (auto& instance : reference.GetInstances()) {
    const EntryFields item = Fields(instance);
    XCADMappingInstance shown(
        VRNUnicodeString(ShownValue(item.xcad_id)), VRNUnicodeString(ShownValue(item.tesmo_id)),
        StampText(ShownValue(item.stamp)), VRNUnicodeString(ShownValue(item.ref_id)),
        VRNUnicodeString(item.custom_data), item.is_local);
    XCADPrivateAccess::GetPrivate(shown)->SetXSSVersion(item.stamp_version);
    // Straight into the list: shown identifiers of distinct instances may look alike.
    copy.GetInstances().push_back(shown);
  }
  return copy;
}

std::string RootId(XCADMappingTable& table, bool& has_root) {
  XCADMappingReference root;
  has_root = SUCCEEDED(table.GetRootReference(root));
  return has_root ? root.GetXCADID().Utf8() : std::string();
}

}  // namespace

int RunShow(Context& context, const std::string& path, ShowForm form) {
  XCADMappingTable table;
  LoadResult result;
  const int loaded = LoadTable(context, path, table, &result);
  if (loaded != kExitOk) return loaded;
  auto& references = table.GetReferences();
  const std::size_t instances = CountInstances(table);
  bool has_root = false;
  const std::string root_id = RootId(table, has_root);
  const int version = result.version;
  std::FILE* out = context.out;
  if (form == ShowForm::kJson) {
    // The head through the JSON model; the references follow one at a time, each written by
    // the model too, so that a large table never needs all of its text.
    VRNOmxJsonObject counts;
    counts.PutInteger(JsonKey("references"), static_cast<int>(references.size()))
        .PutInteger(JsonKey("instances"), static_cast<int>(instances));
    VRNOmxJsonObject head;
    head.PutString(JsonKey("file"), VRNUnicodeString(path))
        .PutInteger(JsonKey("version"), version)
        .PutBoolean(JsonKey("envelope"), result.envelope)
        .PutJsonObject(JsonKey("counts"), counts);
    if (has_root) {
      head.PutString(JsonKey("root"), VRNUnicodeString(root_id));
    } else {
      head.PutNull(JsonKey("root"));
    }
    std::string text = head.ToString().Utf8();
    text.pop_back();  // the closing brace: the references are the last member
    text += ",\"References\":[";
    bool first = true;
    for (auto& reference : references) {
      VRNOmxJsonObject entry = FieldsJson(Fields(reference), /*instance=*/false);
      VRNOmxJsonArray shown;
      for (auto& instance : reference.GetInstances()) {
        shown.PutJsonObject(FieldsJson(Fields(instance), /*instance=*/true));
      }
      entry.PutJsonArray(JsonKey("Instances"), shown);
      text += first ? "\n" : ",\n";
      first = false;
      text += entry.ToString().Utf8();
      Write(out, text);
      text.clear();
    }
    text += first ? "]}\n" : "\n]}\n";
    Write(out, text);
    return kExitOk;
  }
  const auto label = [&context](const char* name) {
    return Paint(name, Style::kBold, context.color_out);
  };
  std::fprintf(out, "%s %s\n", label("file:").c_str(), DisplayName(path).c_str());
  std::fprintf(out, "%s %d\n", label("format version:").c_str(), version);
  std::fprintf(out, "%s %s\n", label("envelope:").c_str(), result.envelope ? "yes" : "no");
  std::fprintf(out, "%s %zu\n", label("references:").c_str(),
               static_cast<std::size_t>(references.size()));
  std::fprintf(out, "%s %zu\n", label("instances:").c_str(), instances);
  std::fprintf(out, "%s %s\n", label("root reference:").c_str(),
               has_root ? ShownValue(root_id).c_str() : "(none)");
  if (form == ShowForm::kSummary) return kExitOk;
  // The table's dump, written reference by reference so that a large table never needs its
  // whole dump in memory: the same text as XCADLogger::ToString of the table, but for values
  // holding control characters, which are shown escaped.
  std::fprintf(out, "{ version:%d\n\tReferences:[\n", version);
  for (auto& reference : references) {
    Write(out, "\t");
    std::optional<XCADMappingReference> shown = ShownCopy(reference);
    WriteText(out, XCADLogger::ToString(shown ? *shown : reference));
  }
  Write(out, "\t]\n}\n");
  return kExitOk;
}

namespace {

class ShowCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "show",
        "Print a summary of the table (format version, references, instances, root reference) "
        "followed by its dump.");
    app->add_option("FILE", file_, "Mapping text ('-': standard input)")
        ->required()
        ->type_name("FILE");
    CLI::Option* summary =
        app->add_flag("--summary", summary_, "Print the summary lines only, without the dump")
            ->group("Output");
    app->add_flag("--json", json_,
                  "Print the table as one JSON object: file, version, envelope, counts, root "
                  "and the references with their instances and every field")
        ->group("Output")
        ->excludes(summary);
    return app;
  }
  int Run(Context& context) override {
    return RunShow(context, file_,
                   json_      ? ShowForm::kJson
                   : summary_ ? ShowForm::kSummary
                              : ShowForm::kFull);
  }

 private:
  std::string file_;
  bool summary_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() { return std::make_unique<ShowCommand>(); }

}  // namespace xcadmap
