// The C interface's comparison against the library's: the same changes, walked field by field
// and entry by entry, and the same JSON text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VRNBaseUnknown.h"
#include "XCADMappingDiff.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"
#include "XCADSession.h"

namespace {

// Lets unique_ptr own a table handle of the C interface. A failed ASSERT returns from the test at
// once, and the handle is then still released.
struct TableRelease {
  void operator()(xcad_table_t* t) const { xcad_table_release(t); }
};
// Does the same for a comparison handle. Each Diff below is declared after the tables it was made
// from, and locals are destroyed in reverse order, so it is released before them.
struct DiffRelease {
  void operator()(xcad_diff_t* d) const { xcad_diff_release(d); }
};
using Table = std::unique_ptr<xcad_table_t, TableRelease>;
using Diff = std::unique_ptr<xcad_diff_t, DiffRelease>;

std::string DiffCase(const char* name) {
  return xcad::test::ReadFile(xcad::test::TestDataDir() + "/diff/" + name);
}

// Uses EXPECT because the ASSERT macros return without a value and don't compile in a function
// that returns a Table. A failure here is therefore recorded, but the calling test runs on with
// whatever handle came back.
Table Read(const std::string& text) {
  xcad_table_t* table = nullptr;
  EXPECT_EQ(xcad_table_create(&table), XCAD_S_OK);
  EXPECT_EQ(xcad_table_read(table, text.data(), text.size(), nullptr), XCAD_S_OK);
  return Table(table);
}

// Builds the string from the given length, so a NUL character inside the text is kept and compared
// instead of ending it.
std::string Str(const char* text, size_t length) { return std::string(text, length); }

TEST(CInterfaceDiffTest, WalksTheChangesTheLibraryFinds) {
  // The old side is always base.json, so the first round compares that text with itself.
  const char* news[] = {"base.json", "ambiguous.json", "move.json", "rename_reference.json"};
  const std::string old_text = DiffCase("base.json");
  for (const char* name : news) {
    SCOPED_TRACE(name);
    const std::string new_text = DiffCase(name);
    XCADMappingTable before;
    XCADMappingTable after;
    ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(old_text),
                                                         VRNBaseUnknown(), before),
              S_OK);
    ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(new_text),
                                                         VRNBaseUnknown(), after),
              S_OK);
    XCADMappingDiff expected;
    ASSERT_EQ(XCADMappingDiff::Compare(before, after, expected), S_OK);

    Table old_table = Read(old_text);
    Table new_table = Read(new_text);
    xcad_diff_t* raw = nullptr;
    ASSERT_EQ(xcad_table_diff(old_table.get(), new_table.get(), &raw), XCAD_S_OK);
    Diff diff(raw);
    // Starts at a value that is neither 0 nor 1, so a call that reports success without writing
    // the answer fails the comparison below.
    int32_t equal = -1;
    ASSERT_EQ(xcad_diff_equal(diff.get(), &equal), XCAD_S_OK);
    EXPECT_EQ(equal, expected.IsEqual() ? 1 : 0);
    size_t count = 0;
    ASSERT_EQ(xcad_diff_change_count(diff.get(), &count), XCAD_S_OK);
    // Must stop the test on a mismatch: count drives the loop, which indexes the library's changes
    // without a range check.
    ASSERT_EQ(count, expected.GetChanges().size());
    for (size_t c = 0; c < count; ++c) {
      const XCADMappingDiff::Change& want = expected.GetChanges()[c];
      xcad_change_t change;
      // Clearing the record first makes a field the call left unwritten compare as zero or null,
      // not as leftover stack contents. The size has to be set afterwards, or memset would wipe
      // it.
      std::memset(&change, 0, sizeof change);
      change.size = sizeof change;
      ASSERT_EQ(xcad_diff_change_at(diff.get(), c, &change), XCAD_S_OK);
      // The casts tie the numbers of the C interface to the library's enumerators: renumbering on
      // one side alone fails here.
      EXPECT_EQ(change.kind, static_cast<int32_t>(want.kind));
      EXPECT_EQ(change.object, static_cast<int32_t>(want.object));
      EXPECT_EQ(Str(change.xcad_id, change.xcad_id_length), want.xcadId.Utf8());
      EXPECT_EQ(Str(change.from, change.from_length), want.from.Utf8());
      EXPECT_EQ(Str(change.reference, change.reference_length), want.reference.Utf8());
      EXPECT_EQ(Str(change.from_reference, change.from_reference_length),
                want.fromReference.Utf8());
      ASSERT_EQ(change.field_count, want.fields.size());
      for (size_t f = 0; f < change.field_count; ++f) {
        int32_t field = -1;
        const char* old_value = nullptr;
        const char* new_value = nullptr;
        size_t old_length = 0;
        size_t new_length = 0;
        ASSERT_EQ(xcad_diff_change_field(diff.get(), c, f, &field, &old_value, &old_length,
                                         &new_value, &new_length),
                  XCAD_S_OK);
        EXPECT_EQ(field, static_cast<int32_t>(want.fields[f].field));
        EXPECT_EQ(Str(old_value, old_length), want.fields[f].oldValue.Utf8());
        EXPECT_EQ(Str(new_value, new_length), want.fields[f].newValue.Utf8());
        EXPECT_STREQ(xcad_diff_field_name(field), XCADMappingDiff::FieldName(want.fields[f].field));
      }
      // The position in this array is also the side number passed to the C call: 0 for old
      // entries, 1 for new ones. With side 1 and e 0, the call is checked against
      // want.newEntries[0].
      const std::vector<XCADMappingDiff::Entry>* sides[] = {&want.oldEntries, &want.newEntries};
      ASSERT_EQ(change.old_entry_count, want.oldEntries.size());
      ASSERT_EQ(change.new_entry_count, want.newEntries.size());
      for (int32_t side = 0; side < 2; ++side) {
        for (size_t e = 0; e < sides[side]->size(); ++e) {
          const char* id = nullptr;
          const char* reference = nullptr;
          size_t id_length = 0;
          size_t reference_length = 0;
          ASSERT_EQ(xcad_diff_change_entry(diff.get(), c, side, e, &id, &id_length, &reference,
                                           &reference_length),
                    XCAD_S_OK);
          EXPECT_EQ(Str(id, id_length), (*sides[side])[e].xcadId.Utf8());
          EXPECT_EQ(Str(reference, reference_length), (*sides[side])[e].reference.Utf8());
        }
      }
      EXPECT_STREQ(xcad_change_kind_name(change.kind), XCADMappingDiff::KindName(want.kind));
    }
    VRNUnicodeString json;
    ASSERT_EQ(expected.ToJson("old.json", "new.json", json), S_OK);
    const char* text = nullptr;
    size_t length = 0;
    // Each 8 is the byte length of the name before it, so it must change with the name. The names
    // must also match those given to ToJson above, or the two texts could differ.
    ASSERT_EQ(xcad_diff_json(diff.get(), "old.json", 8, "new.json", 8, &text, &length), XCAD_S_OK);
    EXPECT_EQ(Str(text, length), json.Utf8());
  }
}

// The walk compares entries only as far as the lists go, so it would pass with both sides empty.
// This test fails if the fixture stops producing such a change.
TEST(CInterfaceDiffTest, TheAmbiguousCaseListsItsEntries) {
  // The fixture the walk above must cover: an ambiguous pairing with entries on both sides.
  Table old_table = Read(DiffCase("base.json"));
  Table new_table = Read(DiffCase("ambiguous.json"));
  xcad_diff_t* raw = nullptr;
  ASSERT_EQ(xcad_table_diff(old_table.get(), new_table.get(), &raw), XCAD_S_OK);
  Diff diff(raw);
  size_t count = 0;
  ASSERT_EQ(xcad_diff_change_count(diff.get(), &count), XCAD_S_OK);
  bool found = false;
  for (size_t c = 0; c < count; ++c) {
    xcad_change_t change{};
    change.size = sizeof change;
    ASSERT_EQ(xcad_diff_change_at(diff.get(), c, &change), XCAD_S_OK);
    // Both counts must be positive in the same change; entries spread over two changes don't
    // count.
    found = found || (change.kind == XCAD_CHANGE_AMBIGUOUS && change.old_entry_count > 0 &&
                      change.new_entry_count > 0);
  }
  EXPECT_TRUE(found);
}

TEST(CInterfaceDiffTest, BadCallsGiveStatuses) {
  Table table = Read(DiffCase("base.json"));
  xcad_diff_t* raw = nullptr;
  EXPECT_EQ(xcad_table_diff(nullptr, table.get(), &raw), XCAD_E_POINTER);
  EXPECT_EQ(xcad_table_diff(table.get(), table.get(), nullptr), XCAD_E_POINTER);
  // Only the first call above was given raw, so this checks that the refused call left it null.
  EXPECT_EQ(raw, nullptr);
  // Comparing a table with itself gives a valid handle without changes, so even index 0 is out of
  // range in the calls below.
  ASSERT_EQ(xcad_table_diff(table.get(), table.get(), &raw), XCAD_S_OK);
  Diff diff(raw);
  xcad_change_t change{};
  change.size = sizeof change;
  const char* text = nullptr;
  size_t length = 0;
  int32_t field = 0;
  size_t count = 0;
  int32_t equal = 0;
  EXPECT_EQ(xcad_diff_change_at(diff.get(), 0, &change), XCAD_E_INVALIDARG);  // equal: none
  change.size = 8;
  EXPECT_EQ(xcad_diff_change_at(diff.get(), 0, &change), XCAD_E_INVALIDARG);
  // The size is still 8 and the handle is null: the null handle is expected to decide the status.
  EXPECT_EQ(xcad_diff_change_at(nullptr, 0, &change), XCAD_E_POINTER);
  EXPECT_EQ(xcad_diff_change_count(nullptr, &count), XCAD_E_POINTER);
  EXPECT_EQ(xcad_diff_equal(diff.get(), nullptr), XCAD_E_POINTER);
  // A null name with a nonzero length is refused, while null with length 0 is accepted further
  // down.
  EXPECT_EQ(xcad_diff_json(diff.get(), nullptr, 3, "", 0, &text, &length), XCAD_E_POINTER);
  // The byte FF never occurs in valid UTF-8.
  EXPECT_EQ(xcad_diff_json(diff.get(), "\xFF", 1, "", 0, &text, &length), XCAD_E_INVALIDARG);
  EXPECT_EQ(xcad_diff_change_field(diff.get(), 0, 0, &field, &text, &length, &text, &length),
            XCAD_E_INVALIDARG);
  EXPECT_EQ(xcad_diff_change_entry(diff.get(), 0, 2, 0, &text, &length, &text, &length),
            XCAD_E_INVALIDARG);
  // EXPECT_STREQ tells a null pointer from an empty string, so an unknown kind must give a real,
  // empty text.
  EXPECT_STREQ(xcad_change_kind_name(99), "");
  // The handle must still answer correctly after the refused calls.
  ASSERT_EQ(xcad_diff_equal(diff.get(), &equal), XCAD_S_OK);
  EXPECT_EQ(equal, 1);
  ASSERT_EQ(xcad_diff_json(diff.get(), nullptr, 0, nullptr, 0, &text, &length), XCAD_S_OK);
  // The search includes the single space after the colon, so it depends on the JSON layout too.
  EXPECT_NE(std::string(text, length).find("\"equal\": true"), std::string::npos);
  // Called directly because unique_ptr skips its deleter for a null pointer, so the wrappers never
  // exercise this case.
  xcad_diff_release(nullptr);
}

}  // namespace
