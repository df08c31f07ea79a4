// diff: two texts compared as tables by the library's comparison (XCADMappingDiff), written as
// lines of text, counts, or the library's JSON; also in the seven- (or nine-) argument form in
// which git runs an external diff driver.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "Text.h"
#include "VRNUnicodeString.h"
#include "XCADMappingDiff.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

using Change = XCADMappingDiff::Change;
using Field = XCADMappingDiff::Field;
using Kind = XCADMappingDiff::Kind;
using Object = XCADMappingDiff::Object;

// JSON quoting escapes quotes and line breaks, so an odd identifier cannot break the rule of one
// line per change, on which Colored depends.
std::string Quoted(const VRNUnicodeString& text) { return JsonQuote(text.Utf8()); }

// "TesmoId \"a\" -> \"b\", IsLocal false -> true": texts quoted, flags and numbers bare.
std::string FieldsText(const std::vector<XCADMappingDiff::FieldChange>& fields) {
  // Stays empty when there are no fields, so ChangeLine can append the result without a test. The
  // first field brings the ": " that separates the list from the text before it.
  std::string text;
  for (const auto& field : fields) {
    text += text.empty() ? ": " : ", ";
    text += XCADMappingDiff::FieldName(field.field);
    const bool bare = field.field == Field::kIsLocal || field.field == Field::kStampVersion;
    text += ' ';
    text += bare ? field.oldValue.Utf8() : Quoted(field.oldValue);
    text += " -> ";
    text += bare ? field.newValue.Utf8() : Quoted(field.newValue);
  }
  return text;
}

// For instances each identifier is followed by its reference, as in "a" in "R1", "b" in "R2"; for
// references the identifiers stand alone.
std::string EntriesText(const std::vector<XCADMappingDiff::Entry>& entries, bool instance) {
  std::string text;
  for (const auto& entry : entries) {
    if (!text.empty()) text += ", ";
    text += Quoted(entry.xcadId);
    if (instance) text += " in " + Quoted(entry.reference);
  }
  return text;
}

// One line per change.
std::string ChangeLine(const Change& change) {
  const bool instance = change.object == Object::kInstance;
  // Shared by added, removed and changed. The other kinds word their own line, because they name
  // an old and a new state or whole lists of entries.
  const std::string what =
      instance ? "instance " + Quoted(change.xcadId) + " in reference " + Quoted(change.reference)
               : "reference " + Quoted(change.xcadId);
  std::string line;
  switch (change.kind) {
    case Kind::kAdded:
      line = "+ " + what;
      break;
    case Kind::kRemoved:
      line = "- " + what;
      break;
    case Kind::kChanged:
      line = "~ " + what;
      break;
    case Kind::kRenamed:
      // The explicit std::string makes the following + a string concatenation; two character
      // literals cannot be added. A renamed instance reads: > renamed instance "a" -> "b" in "R".
      line = std::string("> renamed ") + (instance ? "instance " : "") + Quoted(change.from) +
             " -> " + Quoted(change.xcadId);
      if (instance) line += " in " + Quoted(change.reference);
      break;
    case Kind::kMoved:
      // An empty `from` means there is no old identifier to show, so the line names the instance
      // once: > moved instance "b" from "R1" to "R2". Otherwise it begins with "a" -> "b".
      line = "> moved instance " +
             (change.from.Utf8().empty() ? "" : Quoted(change.from) + " -> ") +
             Quoted(change.xcadId) + " from " + Quoted(change.fromReference) + " to " +
             Quoted(change.reference);
      break;
    case Kind::kAmbiguous:
      line = std::string("? ambiguous ") + (instance ? "instances" : "references") + ": old " +
             EntriesText(change.oldEntries, instance) + "; new " +
             EntriesText(change.newEntries, instance);
      break;
  }
  // The first two characters set in the switch are the mark by which Colored later picks the
  // colour, so the two must change together.
  return line + FieldsText(change.fields) + "\n";
}

// "10 renamed, 5 added": the kinds that occur, in a fixed order; "none" when none does.
std::string CountsText(const XCADMappingDiff::Counts& counts) {
  const std::pair<int, const char*> kinds[] = {
      {counts.renamed, "renamed"}, {counts.moved, "moved"},     {counts.added, "added"},
      {counts.removed, "removed"}, {counts.changed, "changed"}, {counts.ambiguous, "ambiguous"}};
  std::string text;
  for (const auto& [count, name] : kinds) {
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + name;
  }
  return text.empty() ? "none" : text;
}

// How a field is counted for people: "20 stamps", "1 stamp version", "10 CustomData".
std::string FieldCountText(Field field, int count) {
  const bool one = count == 1;
  switch (field) {
    case Field::kStamp:
      return std::to_string(count) + (one ? " stamp" : " stamps");
    case Field::kStampVersion:
      return std::to_string(count) + (one ? " stamp version" : " stamp versions");
    default:
      return std::to_string(count) + " " + XCADMappingDiff::FieldName(field);
  }
}

// The summary: the format versions when they differ, then "no differences" or the counts by
// object and kind, and the changed fields, most frequent first.
std::string SummaryText(const XCADMappingDiff& diff, bool versions) {
  std::string text;
  // Printed even when the tables are equal: versions 1 and 2 with equal contents give this line
  // followed by "no differences". RunDiff passes false for `versions` when one side does not
  // exist, since that side has no version read from a file.
  if (versions && diff.GetOldVersion() != diff.GetNewVersion()) {
    text += "format version " + std::to_string(diff.GetOldVersion()) + " -> " +
            std::to_string(diff.GetNewVersion()) + " (not a difference of the tables)\n";
  }
  if (diff.IsEqual()) return text + "no differences\n";
  text += "differences: references " + CountsText(diff.GetCounts(Object::kReference)) +
          "; instances " + CountsText(diff.GetCounts(Object::kInstance)) + "\n";
  std::vector<std::pair<int, Field>> fields;
  // The casts need the values of Field to run from 0 to kFieldCount - 1 without gaps.
  for (int f = 0; f < XCADMappingDiff::kFieldCount; ++f) {
    const int count = diff.GetFieldCount(static_cast<Field>(f));
    if (count > 0) fields.emplace_back(count, static_cast<Field>(f));
  }
  // The sort must be stable so that fields with equal counts keep the order of the enum and the
  // output is the same on each run. Counts 3, 10, 3 come out as 10, 3, 3, with the two threes in
  // their old order.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (!fields.empty()) {
    text += "fields: ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += ", ";
      text += FieldCountText(fields[i].second, fields[i].first);
    }
    text += "\n";
  }
  return text;
}

// git names a side that does not exist (an added or deleted file) /dev/null.
constexpr const char* kGitNoFile = "/dev/null";

// The text form with each line coloured by its mark: "+ " added, "- " removed, "~ " changed,
// "> " renamed or moved, "? " ambiguous.
std::string Colored(const std::string& text) {
  // Works on the finished text, so the uncoloured form needs no knowledge of colour. Lines without
  // a mark, such as git's header line and the summary, pass through as they are.
  std::string out;
  // The extra quarter is room for the colour codes; it only spares reallocations and limits
  // nothing.
  out.reserve(text.size() + text.size() / 4);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // The mark includes its space, so a line that merely begins with '+' or '-' is not coloured.
    const std::string mark = line.substr(0, 2);
    if (mark == "+ ") {
      out += Paint(line, Style::kAdded, true);
    } else if (mark == "- ") {
      out += Paint(line, Style::kRemoved, true);
    } else if (mark == "~ " || mark == "> " || mark == "? ") {
      out += Paint(line, Style::kChanged, true);
    } else {
      out += line;
    }
    // The line break is added outside the painted part, and only where the text had one, so a last
    // line without a break stays that way.
    if (end < text.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

// Loads both sides, compares them, and collects the whole output in `out` before writing it once,
// so a failed load or comparison leaves no partial result on the output. A load failure returns
// its own exit status at once, before the other side is read if it was the old one.
int RunDiff(Context& context, const std::vector<std::string>& arguments, DiffForm form) {
  // OLD NEW, or what git gives an external diff driver: PATH OLD-FILE OLD-HEX OLD-MODE
  // NEW-FILE NEW-HEX NEW-MODE, and NEW-PATH INFO after them for a renamed file.
  // The count was checked before anything was read (DiffCommand::Validate).
  const bool git = arguments.size() == 7 || arguments.size() == 9;
  // In git's order index 0 is the path in the repository, 1 the old file and 4 the new file; 2, 3,
  // 5 and 6 are hashes and modes, which are not used here.
  const std::string& old_path = git ? arguments[1] : arguments[0];
  const std::string& new_path = git ? arguments[4] : arguments[1];
  XCADMappingTable before;
  XCADMappingTable after;
  // /dev/null counts as a missing side only in git's form; in the plain form it is loaded like any
  // other name. The table of a missing side stays as constructed, and the comparison runs against
  // that.
  const bool old_exists = !git || old_path != kGitNoFile;
  const bool new_exists = !git || new_path != kGitNoFile;
  if (old_exists) {
    const int loaded = LoadTable(context, old_path, before, nullptr);
    if (loaded != kExitOk) return loaded;
  }
  if (new_exists) {
    const int loaded = LoadTable(context, new_path, after, nullptr);
    if (loaded != kExitOk) return loaded;
  }

  XCADMappingDiff diff;
  if (FAILED(XCADMappingDiff::Compare(before, after, diff))) {
    ReportError(context, new_path, "There is not enough memory to compare the tables.");
    return kExitError;
  }
  std::string out;
  if (git && form != DiffForm::kQuiet) {
    // With nine arguments index 7 is the new path of a renamed file; with seven the path is the
    // same on both sides. The quiet form skips this header because it must print nothing.
    const std::string& renamed_to = arguments.size() == 9 ? arguments[7] : arguments[0];
    out += "diff --xcadmap a/" + QuoteName(arguments[0]) + " b/" + QuoteName(renamed_to) + "\n";
  }
  if (form == DiffForm::kJson) {
    VRNUnicodeString json;
    // Under git the files compared may be temporary copies, so the JSON carries the repository
    // paths instead.
    const std::string& old_name = git ? arguments[0] : old_path;
    const std::string& new_name =
        git ? (arguments.size() == 9 ? arguments[7] : arguments[0]) : new_path;
    if (FAILED(diff.ToJson(VRNUnicodeString(DisplayName(old_name)),
                           VRNUnicodeString(DisplayName(new_name)), json))) {
      ReportError(context, new_path, "There is not enough memory to write the comparison.");
      return kExitError;
    }
    out += json.Utf8();
  } else if (form == DiffForm::kText || form == DiffForm::kStat) {
    if (form == DiffForm::kText) {
      for (const Change& change : diff.GetChanges()) out += ChangeLine(change);
    }
    out += SummaryText(diff, old_exists && new_exists);
  }
  // Only the text form has marked lines. Colour codes inside the JSON would make it unreadable for
  // scripts.
  if (context.color_out && form == DiffForm::kText) out = Colored(out);
  std::fwrite(out.data(), 1, out.size(), context.out);
  // git takes any exit status but 0 from its diff driver for a failure of the driver.
  if (git) return kExitOk;
  return diff.IsEqual() ? kExitOk : kExitNegative;
}

namespace {

// Parsing fills the members through the references given in Define, so the object must live as
// long as the parser uses them. Validate then builds arguments_, which Run passes on, so Run
// depends on Validate having been called.
class DiffCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "diff",
        "Compare two texts as tables: references and instances added, removed, changed, "
        "renamed (same PLM identifier, new XCAD identifier) and moved (an instance under "
        "another reference); an entry is the same entry when its XCAD or its PLM identifier "
        "is, and a pairing that this leaves ambiguous is reported as such. Exit 0 when the "
        "tables are equal, 1 when they differ.\n\n"
        "Given the 7 (or 9) arguments with which git runs an external diff driver, it "
        "compares the two files git names and exits 0.");
    // In git's form the first two positionals land in OLD and NEW although they are PATH and
    // OLD-FILE; the remaining five or seven go to GIT-ARGS. Validate puts them back into one list
    // in the order given.
    app->add_option("OLD", old_, "Mapping text of the old state")->required()->type_name("OLD");
    app->add_option("NEW", new_, "Mapping text of the new state")->required()->type_name("NEW");
    app->add_option("GIT-ARGS", git_,
                    "The rest of git's external diff arguments (PATH OLD-FILE OLD-HEX "
                    "OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH INFO])")
        ->type_name("GIT-ARGS");
    CLI::Option* json =
        app->add_flag("--json", json_, "Write the differences as one JSON object, for scripts")
            ->group("Output");
    CLI::Option* stat = app->add_flag("--stat", stat_,
                                      "Print only the counts: by object and kind, and by "
                                      "changed field")
                            ->group("Output");
    CLI::Option* quiet = app->add_flag("-q,--quiet", quiet_,
                                       "Print nothing: the exit status alone tells equal or not")
                             ->group("Output");
    // Together the two statements exclude each pair of the three flags, so at most one output form
    // can be chosen.
    json->excludes(stat)->excludes(quiet);
    stat->excludes(quiet);
    return app;
  }
  std::vector<std::string> Forms() const override {
    // Written by hand because the positionals as declared would describe neither of the two ways
    // of calling the command.
    return {"[OPTIONS] OLD NEW",
            "[OPTIONS] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH INFO]"};
  }
  // Returns the message of the refusal, or an empty string when the arguments are acceptable.
  std::string Validate() override {
    arguments_ = {old_, new_};
    arguments_.insert(arguments_.end(), git_.begin(), git_.end());
    // OLD and NEW alone make 2; five more make 7 and seven more make 9. Other totals are refused
    // here because RunDiff indexes the list by these counts without checking again.
    if (arguments_.size() != 2 && arguments_.size() != 7 && arguments_.size() != 9) {
      return "diff takes OLD NEW, or the 7 (or 9) arguments of git's external diff, but " +
             std::to_string(arguments_.size()) + " were given";
    }
    // Standard input can be consumed only once, so the second side would find it already at its
    // end.
    if (arguments_.size() == 2 && old_ == "-" && new_ == "-") {
      return "diff reads standard input once: give '-' for OLD or for NEW, not for both";
    }
    return std::string();
  }
  int Run(Context& context) override {
    // The flags exclude one another, so the order of these tests does not matter; with none set
    // the text form is chosen.
    return RunDiff(context, arguments_,
                   json_    ? DiffForm::kJson
                   : stat_  ? DiffForm::kStat
                   : quiet_ ? DiffForm::kQuiet
                            : DiffForm::kText);
  }

 private:
  std::string old_;
  std::string new_;
  std::vector<std::string> git_;
  std::vector<std::string> arguments_;
  bool json_ = false;
  bool stat_ = false;
  bool quiet_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }

}  // namespace xcadmap
