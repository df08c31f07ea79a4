// find: the references and instances whose XCAD or PLM identifier is one of those asked for.
#include <algorithm>
#include <set>

#include "Command.h"
#include "Commands.h"
#include "TableFields.h"
#include "Text.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcadmap {
// Handles one file after another and carries on after a file that cannot be loaded, so one bad
// file does not hide the matches in the rest. An empty `paths` finds nothing and gives
// kExitNegative.
int RunFind(Context& context, const std::vector<std::string>& paths,
            const std::vector<std::string>& ids, bool json) {
  // The set serves the lookups, while `asked` keeps the identifiers in the order given, duplicates
  // included, for the JSON output. Matching is exact: whole identifiers, with case significant.
  const std::set<std::string> wanted(ids.begin(), ids.end());
  const auto key = JsonKey;
  VRNOmxJsonArray asked;
  for (const std::string& id : ids) asked.PutString(VRNUnicodeString(id));
  // Matches are prefixed with the file name only when several files are searched; with one file it
  // would add nothing.
  const bool named = paths.size() > 1;
  std::size_t found = 0;
  int worst = kExitOk;
  for (const std::string& path : paths) {
    XCADMappingTable table;
    const int loaded = LoadTable(context, path, table, nullptr);
    if (loaded != kExitOk) {
      // The highest status is kept, whichever file it came from.
      worst = std::max(worst, loaded);
      continue;
    }
    const std::string prefix = named ? DisplayName(path) + ": " : std::string();
    VRNOmxJsonArray matches;
    std::string line;
    for (auto& reference : table.GetReferences()) {
      const EntryFields entry = Fields(reference);
      if (wanted.count(entry.xcad_id) != 0 || wanted.count(entry.tesmo_id) != 0) {
        ++found;
        if (json) {
          VRNOmxJsonObject match;
          match.PutString(key("object"), VRNUnicodeString("reference"))
              .PutString(key("xCADId"), VRNUnicodeString(entry.xcad_id))
              .PutString(key("TesmoId"), VRNUnicodeString(entry.tesmo_id));
          matches.PutJsonObject(match);
        } else {
          line = prefix + "reference " + JsonQuote(entry.xcad_id) + " TesmoId " +
                 JsonQuote(entry.tesmo_id) + "\n";
          Write(context.out, line);
        }
      }
      // Instances are tested whether or not their reference matched, and a matching reference does
      // not bring its instances along.
      for (auto& instance : reference.GetInstances()) {
        const EntryFields item = Fields(instance);
        if (wanted.count(item.xcad_id) == 0 && wanted.count(item.tesmo_id) == 0) continue;
        ++found;
        if (json) {
          VRNOmxJsonObject match;
          match.PutString(key("object"), VRNUnicodeString("instance"))
              .PutString(key("xCADId"), VRNUnicodeString(item.xcad_id))
              .PutString(key("TesmoId"), VRNUnicodeString(item.tesmo_id))
              .PutString(key("reference"), VRNUnicodeString(entry.xcad_id))
              .PutString(key("RefId"), VRNUnicodeString(item.ref_id));
          matches.PutJsonObject(match);
        } else {
          line = prefix + "instance " + JsonQuote(item.xcad_id) + " in reference " +
                 JsonQuote(entry.xcad_id) + " TesmoId " + JsonQuote(item.tesmo_id) + " RefId " +
                 JsonQuote(item.ref_id) + "\n";
          Write(context.out, line);
        }
      }
    }
    if (json) {
      // One object a line: one file gives one JSON document, several give JSON Lines.
      VRNOmxJsonObject document;
      // The name goes in as given, so standard input appears as "-" here and not under its display
      // name. A loaded file without matches still gets its line, with an empty "matches"; a file
      // that failed to load gets none.
      document.PutString(key("file"), VRNUnicodeString(path))
          .PutJsonArray(key("ids"), asked)
          .PutJsonArray(key("matches"), matches);
      Write(context.out, document.ToString().Utf8());
      Write(context.out, "\n");
    }
  }
  // A load failure outranks matches: with one unreadable file and three matches elsewhere the
  // failure status is returned, so a script can tell that the search was incomplete.
  if (worst != kExitOk) return worst;
  return found > 0 ? kExitOk : kExitNegative;
}

namespace {

// Positionals are filled before it is known which of the two forms was used, so Validate sorts
// them out and must run before Run.
class FindCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "find",
        "Print the references and instances whose XCAD or PLM (Tesmo) identifier is one of the "
        "IDs given. Exit 0 when some matched, 1 when none did.");
    // Not marked as required, because with --files-from there is no FILE; Validate checks for it
    // instead.
    app->add_option("FILE", file_,
                    "Mapping text ('-': standard input); with --files-from, the "
                    "first ID")
        ->type_name("FILE");
    app->add_option("ID", ids_, "XCAD or PLM identifiers")->type_name("ID");
    app->add_flag("--json", json_,
                  "Print {\"file\", \"ids\", \"matches\"} as one JSON object per file, one a line")
        ->group("Output");
    app->add_option("--files-from", files_from_,
                    "Search the files named in LIST ('-': standard input), one a line; every "
                    "argument is then an ID")
        ->type_name("LIST")
        ->group("Input");
    app->add_flag("-0,--null", null_, "The names in LIST are separated by NUL characters")
        ->group("Input");
    return app;
  }
  std::vector<std::string> Forms() const override {
    return {"[OPTIONS] FILE ID...", "[OPTIONS] --files-from LIST ID..."};
  }
  std::string Validate() override {
    // With "--files-from LIST A B" the parser puts A in file_ and B in ids_; this makes ids_ A, B
    // and leaves file_ empty. Since file_ is cleared, a second call would not insert A again.
    if (!files_from_.empty() && !file_.empty()) {
      // With a list every argument is an identifier.
      ids_.insert(ids_.begin(), file_);
      file_.clear();
    }
    // Tested after the move above, so an empty file_ is an error only when no list was given.
    if (files_from_.empty() && file_.empty()) return "find needs a FILE and an ID";
    if (ids_.empty()) return "find needs at least one ID";
    if (null_ && files_from_.empty()) return "-0 tells how LIST is separated: give --files-from";
    return std::string();
  }
  int Run(Context& context) override {
    std::vector<std::string> paths;
    // After Validate either file_ or files_from_ is set, not both, so the paths come from one
    // source.
    if (!file_.empty()) paths.push_back(file_);
    if (!files_from_.empty() && !ReadFileList(context, files_from_, null_, paths)) {
      return kExitError;
    }
    return RunFind(context, paths, ids_, json_);
  }

 private:
  std::string file_;
  std::vector<std::string> ids_;
  bool json_ = false;
  std::string files_from_;
  bool null_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeFindCommand() { return std::make_unique<FindCommand>(); }

}  // namespace xcadmap
