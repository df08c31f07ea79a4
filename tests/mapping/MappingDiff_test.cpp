// The comparison of two mapping tables: pairing by XCAD or PLM identifier, the kinds of change,
// the order of the changes and the JSON form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DiffCases.h"
#include "TestSupport.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxKeyString.h"
#include "VRNOmxUTF8String.h"
#include "XCADMappingDiff.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace {

using Kind = XCADMappingDiff::Kind;
using Object = XCADMappingDiff::Object;

// Mapping tables are read from JSON files or built in memory, compared, and the resulting changes
// checked. The file cases reduce a result to sorted lists of kinds and fields, while the built
// tables check the order of the changes itself. The last test turns a result into JSON and parses
// it again. A failed read is reported with its path, but the test goes on with whatever table it
// has.
XCADMappingTable Read(const std::string& path) {
  XCADMappingTable table;
  EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(xcad::test::ReadFile(path)),
                                                       VRNBaseUnknown(), table),
            S_OK)
      << path;
  return table;
}

// Takes the tables by value, so results of Read can be passed straight in.
XCADMappingDiff Compare(XCADMappingTable before, XCADMappingTable after) {
  XCADMappingDiff diff;
  // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns a
  // value.
  EXPECT_EQ(XCADMappingDiff::Compare(before, after, diff), S_OK);
  return diff;
}

// Gives one "object.kind" text per change, repeats included. Sorting makes the result independent
// of the order of changes, so the expected list of a case must be sorted as well.
std::vector<std::string> Kinds(const XCADMappingDiff& diff) {
  std::vector<std::string> kinds;
  for (const auto& change : diff.GetChanges()) {
    kinds.push_back(std::string(XCADMappingDiff::ObjectName(change.object)) + "." +
                    XCADMappingDiff::KindName(change.kind));
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

// Collects the changed fields of all changes into one sorted list; a field changed in two entries
// appears twice.
std::vector<std::string> Fields(const XCADMappingDiff& diff) {
  std::vector<std::string> fields;
  for (const auto& change : diff.GetChanges()) {
    for (const auto& field : change.fields) {
      fields.push_back(XCADMappingDiff::FieldName(field.field));
    }
  }
  std::sort(fields.begin(), fields.end());
  return fields;
}

TEST(MappingDiffTest, TableOfCases) {
  const std::vector<xcad::test::DiffCase> cases = xcad::test::ReadDiffCases();
  // Without this, an empty case list would let the loop pass without checking anything.
  ASSERT_GE(cases.size(), 7u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const XCADMappingDiff diff = Compare(Read(c.old_path), Read(c.new_path));
    EXPECT_EQ(Kinds(diff), c.kinds);
    EXPECT_EQ(Fields(diff), c.fields);
    EXPECT_EQ(diff.IsEqual(), c.kinds.empty());
    // Swapped, every case has the same number of changes: renames and moves go back.
    const XCADMappingDiff back = Compare(Read(c.new_path), Read(c.old_path));
    // Only the number is compared, since kinds can differ by direction: an entry found only in the
    // new table is added one way and removed the other.
    EXPECT_EQ(back.GetChanges().size(), diff.GetChanges().size());
  }
}

std::string DataFile(const std::string& name) {
  return xcad::test::TestDataDir() + "/diff/" + name;
}

TEST(MappingDiffTest, RenameAndMoveKeepBothSides) {
  const XCADMappingDiff renamed =
      Compare(Read(DataFile("base.json")), Read(DataFile("rename_changed.json")));
  ASSERT_EQ(renamed.GetChanges().size(), 1u);
  const auto& rename = renamed.GetChanges()[0];
  EXPECT_EQ(rename.kind, Kind::kRenamed);
  // The change carries the new identifier here and the old one in from.
  EXPECT_EQ(rename.xcadId.Utf8(), "BRACKET-0045.prt");
  EXPECT_EQ(rename.from.Utf8(), "BRK-0045.prt");
  // The two fields are the stamp, counted below, and the custom data, which comes second.
  ASSERT_EQ(rename.fields.size(), 2u);
  EXPECT_EQ(rename.fields[1].field, XCADMappingDiff::Field::kCustomData);
  EXPECT_EQ(rename.fields[1].newValue.Utf8(), "aluminium");
  EXPECT_EQ(renamed.GetFieldCount(XCADMappingDiff::Field::kStamp), 1);
  EXPECT_EQ(renamed.GetCounts(Object::kReference).renamed, 1);

  const XCADMappingDiff moved = Compare(Read(DataFile("base.json")), Read(DataFile("move.json")));
  ASSERT_EQ(moved.GetChanges().size(), 1u);
  const auto& move = moved.GetChanges()[0];
  EXPECT_EQ(move.kind, Kind::kMoved);
  EXPECT_EQ(move.object, Object::kInstance);
  EXPECT_EQ(move.xcadId.Utf8(), "BRK-0045:1");
  EXPECT_EQ(move.reference.Utf8(), "B.asm");
  EXPECT_EQ(move.fromReference.Utf8(), "A.asm");
  // The instance kept its identifier, so from stays empty and only the two parent references tell
  // of the move.
  EXPECT_EQ(move.from.Utf8(), "");
  EXPECT_TRUE(move.fields.empty());
}

TEST(MappingDiffTest, AmbiguousPairingListsEveryEntry) {
  const XCADMappingDiff diff =
      Compare(Read(DataFile("base.json")), Read(DataFile("ambiguous.json")));
  // One new entry answers to two old ones; instead of choosing a pair, the comparison reports a
  // single change listing both sides.
  ASSERT_EQ(diff.GetChanges().size(), 1u);
  const auto& change = diff.GetChanges()[0];
  EXPECT_EQ(change.kind, Kind::kAmbiguous);
  ASSERT_EQ(change.oldEntries.size(), 2u);
  EXPECT_EQ(change.oldEntries[0].xcadId.Utf8(), "BRK-0011.prt");
  EXPECT_EQ(change.oldEntries[1].xcadId.Utf8(), "BRK-0045.prt");
  ASSERT_EQ(change.newEntries.size(), 1u);
  EXPECT_EQ(change.newEntries[0].xcadId.Utf8(), "BRK-0011.prt");
}

// Tables built in memory: instances of references of an ambiguous pairing are not called
// moved, and the changes come in the order of the new table, removed references last.
TEST(MappingDiffTest, BuiltTablesAndOrder) {
  XCADMappingTable before, after;
  XCADMappingReference root("R", "T-R", "V3:QQ==", "", false);
  XCADMappingReference gone("Gone", "T-G", "V3:QQ==", "", true);
  XCADMappingReference a("A", "T-A", "V3:QQ==", "", true);
  XCADMappingReference b("B", "T-B", "V3:QQ==", "", true);
  for (auto* r : {&root, &a, &b, &gone}) ASSERT_EQ(before.AddReference(*r), S_OK);
  XCADMappingInstance i1("I1", "T-I1", "V3:QQ==", "A", "", true);
  XCADMappingInstance i2("I2", "T-I2", "V3:QQ==", "A", "", true);
  XCADMappingInstance lost("Lost", "T-L", "V3:QQ==", "A", "", true);
  // Instances are added after their references entered the table and the comparison still finds
  // them, so a reference object and its entry in the table share their content.
  ASSERT_EQ(a.AddInstance(i1), S_OK);
  ASSERT_EQ(a.AddInstance(i2), S_OK);
  ASSERT_EQ(root.AddInstance(lost), S_OK);

  // New: the root lost an instance; "A" and "B" merged into one ambiguous "A" (PLM id of B),
  // which holds I1; "New" is added and holds I2 (moved there from A).
  XCADMappingReference root2("R", "T-R", "V3:QQ==", "", false);
  XCADMappingReference added("New", "T-N", "V3:QQ==", "", true);
  // Its XCAD identifier matches the old "A" and its PLM identifier the old "B", so it has two
  // candidates.
  XCADMappingReference merged("A", "T-B", "V3:QQ==", "", true);
  for (auto* r : {&root2, &added, &merged}) ASSERT_EQ(after.AddReference(*r), S_OK);
  XCADMappingInstance i1b("I1", "T-I1", "V3:QQ==", "A", "", true);
  // Its new parent "New" has no old counterpart, so this instance counts as moved, while I1 under
  // the ambiguous "A" counts as ambiguous.
  XCADMappingInstance i2b("I2", "T-I2", "V3:QQ==", "A", "", true);
  ASSERT_EQ(merged.AddInstance(i1b), S_OK);
  ASSERT_EQ(added.AddInstance(i2b), S_OK);

  const XCADMappingDiff diff = Compare(before, after);
  std::vector<std::string> order;
  for (const auto& c : diff.GetChanges()) {
    // Not sorted, unlike Kinds, because the order is what is tested. The " in " part is left out
    // where a change names no parent reference.
    order.push_back(std::string(XCADMappingDiff::KindName(c.kind)) + " " +
                    XCADMappingDiff::ObjectName(c.object) + " " + c.xcadId.Utf8() +
                    (c.reference.Utf8().empty() ? "" : " in " + c.reference.Utf8()));
  }
  // Follows the new table R, New, A, with the instance changes of each reference after its own.
  // "Gone" has no place in that table and comes last.
  EXPECT_EQ(order,
            (std::vector<std::string>{"removed instance Lost in R", "added reference New",
                                      "moved instance I2 in New", "ambiguous reference A",
                                      "ambiguous instance I1 in A", "removed reference Gone"}));
  // Lost is removed, I2 moved and I1 ambiguous.
  EXPECT_EQ(diff.GetCounts(Object::kInstance).Total(), 3);

  // Compare replaces what the result held.
  XCADMappingDiff reused = diff;
  ASSERT_EQ(XCADMappingDiff::Compare(before, before, reused), S_OK);
  // The copy started with the six changes above, so one left behind would make this fail.
  EXPECT_TRUE(reused.IsEqual());
}

// Instances of different references with empty PLM identifiers are not one entry: the table
// admits one such instance in each reference.
TEST(MappingDiffTest, EmptyIdentifiersDoNotPairAcrossReferences) {
  XCADMappingTable before, after;
  XCADMappingReference root("R", "T-R", "V3:QQ==", "", false);
  XCADMappingReference a("A", "T-A", "V3:QQ==", "", true), b("B", "T-B", "V3:QQ==", "", true);
  for (auto* r : {&root, &a, &b}) ASSERT_EQ(before.AddReference(*r), S_OK);
  XCADMappingInstance ia("IA", "", "V3:QQ==", "A", "", true);
  XCADMappingInstance ib("IB", "", "V3:QQ==", "B", "", true);
  ASSERT_EQ(a.AddInstance(ia), S_OK);
  ASSERT_EQ(b.AddInstance(ib), S_OK);
  XCADMappingReference root2("R", "T-R", "V3:QQ==", "", false);
  XCADMappingReference c("C", "T-C", "V3:QQ==", "", true), d("D", "T-D", "V3:QQ==", "", true);
  for (auto* r : {&root2, &c, &d}) ASSERT_EQ(after.AddReference(*r), S_OK);
  XCADMappingInstance ic("IC", "", "V3:QQ==", "C", "", true);
  XCADMappingInstance ib2("IB", "", "V3:QQ==", "B", "", true);  // moved by its XCAD id
  ASSERT_EQ(c.AddInstance(ic), S_OK);
  ASSERT_EQ(d.AddInstance(ib2), S_OK);
  const XCADMappingDiff diff = Compare(before, after);
  const XCADMappingDiff::Counts counts = diff.GetCounts(Object::kInstance);
  // Paired by their empty identifiers, IC would match both IA and IB. Instead IB is found by its
  // XCAD identifier and moved, IC is added and IA is removed.
  EXPECT_EQ(counts.ambiguous, 0);
  EXPECT_EQ(counts.moved, 1);
  EXPECT_EQ(counts.added, 1);
  EXPECT_EQ(counts.removed, 1);
}

TEST(MappingDiffTest, JsonIsValidWhateverTheValues) {
  XCADMappingTable before, after;
  // The custom data holds a quote, a backslash and a control character, which JSON strings must
  // escape; the new value below has a byte that is not valid UTF-8.
  XCADMappingReference old_ref("R", "T", "V3:QQ==", "quote\" back\\ \x01", false);
  XCADMappingReference new_ref("R", "T", "V3:QQ==", "bad \xff utf-8", true);
  ASSERT_EQ(before.AddReference(old_ref), S_OK);
  ASSERT_EQ(after.AddReference(new_ref), S_OK);
  const XCADMappingDiff diff = Compare(before, after);
  VRNUnicodeString json;
  ASSERT_EQ(diff.ToJson("old \xc3\xa9.json", "new", json), S_OK);
  VRNOmxJsonObject document;
  // Parsing the text again shows that the escaping holds for the whole document.
  ASSERT_EQ(document.LoadFromString(VRNOmxUTF8String(json)), S_OK) << json.Utf8();
  VRNUnicodeString name;
  ASSERT_GE(document.GetString(VRNOmxKeyString(VRNUnicodeString("old")), name), 0);
  EXPECT_EQ(name.Utf8(), "old \xc3\xa9.json");
  VRNOmxJsonArray differences;
  ASSERT_GE(document.GetJsonArray(VRNOmxKeyString(VRNUnicodeString("differences")), differences),
            0);
  ASSERT_EQ(differences.Length(), 1);
  // Searches the raw text, since the parsed document would not show spacing or the order of keys.
  EXPECT_NE(json.Utf8().find("\"IsLocal\": {\"old\": false, \"new\": true}"), std::string::npos)
      << json.Utf8();
  // The invalid byte comes out as the replacement character U+FFFD, three bytes in UTF-8.
  EXPECT_NE(json.Utf8().find("\"new\": \"bad \xef\xbf\xbd utf-8\""), std::string::npos);
  // Fields without a change are listed too, with a count of 0.
  EXPECT_NE(json.Utf8().find("\"fields\": {\"TesmoId\": 0, \"RefId\": 0, \"IsLocal\": 1, "
                             "\"XCADSynchroStamp\": 0, \"XSSVersion\": 0, \"CustomData\": 1}"),
            std::string::npos);
  EXPECT_NE(json.Utf8().find("\"equal\": false\n}\n"), std::string::npos);

  VRNUnicodeString empty;
  // A result that was never filled counts as equal and still writes its empty list of differences.
  ASSERT_EQ(XCADMappingDiff().ToJson("a", "b", empty), S_OK);
  EXPECT_NE(empty.Utf8().find("\"differences\": [],"), std::string::npos) << empty.Utf8();
  EXPECT_NE(empty.Utf8().find("\"equal\": true"), std::string::npos);
}

}  // namespace
