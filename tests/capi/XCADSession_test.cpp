// The C interface against the C++ one it wraps: reads and writes give what the C++ calls give,
// fields and refusals come back as statuses, bad calls as statuses and never as crashes.
#include "XCADSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "VRNBaseUnknown.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNStatus.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADSessionVersion.h"
#include "XCADSynchroStampServices.h"

namespace {

// Owners of the C handles, so that a failed assertion releases them.
struct TableRelease {
  // unique_ptr skips its deleter for a null pointer, so an empty owner never reaches the release
  // call; releasing null is therefore tried directly in NullHandlesAndTextsGiveStatuses.
  void operator()(xcad_table_t* t) const { xcad_table_release(t); }
};
struct ReferenceRelease {
  void operator()(xcad_reference_t* r) const { xcad_reference_release(r); }
};
struct InstanceRelease {
  void operator()(xcad_instance_t* i) const { xcad_instance_release(i); }
};
using Table = std::unique_ptr<xcad_table_t, TableRelease>;
using Reference = std::unique_ptr<xcad_reference_t, ReferenceRelease>;
using Instance = std::unique_ptr<xcad_instance_t, InstanceRelease>;

// The status is checked with EXPECT because gtest's ASSERT macros return without a value and so
// need a void function. If creation fails, the test goes on with whatever the pointer holds, which
// is null unless the call wrote to it.
Table NewTable() {
  xcad_table_t* table = nullptr;
  EXPECT_EQ(xcad_table_create(&table), XCAD_S_OK);
  return Table(table);
}

// Passes no report, which the read accepts, unlike a null table or a null text with a length. The
// table is returned even when the read is expected to fail, so a caller can look at what it holds
// or let it go at once.
Table Read(const std::string& text, xcad_status_t expected = XCAD_S_OK) {
  Table table = NewTable();
  EXPECT_EQ(xcad_table_read(table.get(), text.data(), text.size(), nullptr), expected);
  return table;
}

// Passing false for local makes the reference a root, and a table takes one root at most, so tests
// that need several references in a table make the others local. The raw handle is wrapped last;
// the EXPECT checks before it do not return, so the handle gets its owner even when a setter
// fails.
Reference NewReference(const std::string& xcad_id, const std::string& plm_id, bool local) {
  xcad_reference_t* reference = nullptr;
  EXPECT_EQ(xcad_reference_create(&reference), XCAD_S_OK);
  EXPECT_EQ(xcad_reference_set_text(reference, XCAD_FIELD_XCAD_ID, xcad_id.data(), xcad_id.size()),
            XCAD_S_OK);
  EXPECT_EQ(xcad_reference_set_text(reference, XCAD_FIELD_PLM_ID, plm_id.data(), plm_id.size()),
            XCAD_S_OK);
  EXPECT_EQ(xcad_reference_set_local(reference, local ? 1 : 0), XCAD_S_OK);
  return Reference(reference);
}

// Leaves the local flag, the stamp, the custom data and the RefId as creation made them; a test
// that depends on one of these sets it itself.
Instance NewInstance(const std::string& xcad_id, const std::string& plm_id) {
  xcad_instance_t* instance = nullptr;
  EXPECT_EQ(xcad_instance_create(&instance), XCAD_S_OK);
  EXPECT_EQ(xcad_instance_set_text(instance, XCAD_FIELD_XCAD_ID, xcad_id.data(), xcad_id.size()),
            XCAD_S_OK);
  EXPECT_EQ(xcad_instance_set_text(instance, XCAD_FIELD_PLM_ID, plm_id.data(), plm_id.size()),
            XCAD_S_OK);
  return Instance(instance);
}

// Builds the string from the length and not up to the first NUL, because a field may hold one:
// "c\0d" with length 3 must come back as three characters. The result is a copy, but the call
// counts as a new read of the field, so a pointer obtained earlier for the same field and handle
// must not be used afterwards. "<null>" keeps a null pointer apart from an empty text.
std::string Text(xcad_reference_t* reference, int32_t field) {
  const char* text = nullptr;
  size_t length = 0;
  EXPECT_EQ(xcad_reference_get_text(reference, field, &text, &length), XCAD_S_OK);
  return text != nullptr ? std::string(text, length) : "<null>";
}

std::string Text(xcad_instance_t* instance, int32_t field) {
  const char* text = nullptr;
  size_t length = 0;
  EXPECT_EQ(xcad_instance_get_text(instance, field, &text, &length), XCAD_S_OK);
  return text != nullptr ? std::string(text, length) : "<null>";
}

// Copies the text out for the same reason as Text does. It is a write of the table, so it ends the
// life of a pointer that an earlier xcad_table_write on this table gave out.
std::string Written(xcad_table_t* table, int32_t form) {
  const char* text = nullptr;
  size_t length = 0;
  EXPECT_EQ(xcad_table_write(table, form, &text, &length), XCAD_S_OK);
  return text != nullptr ? std::string(text, length) : "<null>";
}

// The fields of an entry, read through the C++ interface or through the C one.
struct Fields {
  // CxxFields, CFields and the literals in the tests fill these members by position. All five are
  // strings, so a changed order would still compile and silently compare, say, a stamp with custom
  // data; change the initializers together with this line.
  std::string xcad_id, plm_id, stamp, custom_data, ref_id;
  int version = 0;
  bool local = false;
  // The defaulted comparison goes through the members one after another, so a member added here is
  // compared too and has to be filled on both the C++ and the C side.
  bool operator==(const Fields&) const = default;
};

// Takes the base class, so it serves references and instances alike. The RefId comes in as an
// argument because only instances have one; for references both sides pass an empty text.
Fields CxxFields(const XCADMappingPrivateObject& object, std::string ref_id) {
  return {object.GetXCADID().Utf8(),  object.GetTesmoID().Utf8(),
          object.GetXSStamp().Utf8(), object.GetCustomData().Utf8(),
          std::move(ref_id),          object.GetXSSVersion(),
          object.GetIsLocal()};
}

// The handle type picks the Text overload for the strings. The stamp version and the local flag
// have differently named functions for each handle type, so if constexpr is needed: with a plain
// if, the branch for the other type would have to compile as well and would not.
template <class Handle>
Fields CFields(Handle* handle, std::string ref_id) {
  Fields fields{Text(handle, XCAD_FIELD_XCAD_ID), Text(handle, XCAD_FIELD_PLM_ID),
                Text(handle, XCAD_FIELD_STAMP), Text(handle, XCAD_FIELD_CUSTOM_DATA),
                std::move(ref_id)};
  int32_t version = 0;
  int32_t local = 0;
  if constexpr (std::is_same_v<Handle, xcad_reference_t>) {
    EXPECT_EQ(xcad_reference_get_stamp_version(handle, &version), XCAD_S_OK);
    EXPECT_EQ(xcad_reference_get_local(handle, &local), XCAD_S_OK);
  } else {
    EXPECT_EQ(xcad_instance_get_stamp_version(handle, &version), XCAD_S_OK);
    EXPECT_EQ(xcad_instance_get_local(handle, &local), XCAD_S_OK);
  }
  fields.version = version;
  // The C flag is an integer, and any value but 0 counts as true, so the comparison does not
  // depend on which non-zero value the getter gives.
  fields.local = local != 0;
  return fields;
}

std::string Example(const char* name) {
  return xcad::test::ReadFile(xcad::test::ExamplesDir() + "/" + name);
}

// ---- Reading, walking and writing, against the C++ interface --------------------------------

TEST(CInterfaceTest, ReadsAndWalksEveryExampleAsTheCxxReaderDoes) {
  for (const char* name :
       {"v6_assembly.json", "v8_assembly.json", "v12_assembly.json", "v12_assembly.envelope.txt"}) {
    // The failed assertions below name the example through this trace. An ASSERT that fails ends
    // the whole test, so the examples after it are not tried.
    SCOPED_TRACE(name);
    const std::string text = Example(name);
    XCADMappingTable expected;
    ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                         expected),
              S_OK);
    Table table = Read(text);
    int32_t version = 0;
    ASSERT_EQ(xcad_table_version(table.get(), &version), XCAD_S_OK);
    EXPECT_EQ(version, XCADPrivateAccess::GetPrivate(expected)->GetVersion());
    size_t count = 0;
    ASSERT_EQ(xcad_table_reference_count(table.get(), &count), XCAD_S_OK);
    // Must stop the test on a difference: r indexes the C++ vector below, and a larger C count
    // would run past its end.
    ASSERT_EQ(count, expected.GetReferences().size());
    for (size_t r = 0; r < count; ++r) {
      XCADMappingReference& cxx = expected.GetReferences()[r];
      xcad_reference_t* raw = nullptr;
      ASSERT_EQ(xcad_table_reference_at(table.get(), r, &raw), XCAD_S_OK);
      // The handle from xcad_table_reference_at has to be released by the caller just like a
      // created one, so it gets its owner before the next assertion can leave the test.
      Reference reference(raw);
      EXPECT_EQ(CFields(reference.get(), ""), CxxFields(*XCADPrivateAccess::GetPrivate(cxx), ""));
      size_t instances = 0;
      ASSERT_EQ(xcad_reference_instance_count(reference.get(), &instances), XCAD_S_OK);
      // As with the references, equal counts are what makes index i valid on both sides.
      ASSERT_EQ(instances, cxx.GetInstances().size());
      for (size_t i = 0; i < instances; ++i) {
        xcad_instance_t* raw_instance = nullptr;
        ASSERT_EQ(xcad_reference_instance_at(reference.get(), i, &raw_instance), XCAD_S_OK);
        Instance instance(raw_instance);
        const auto cxx_instance = XCADPrivateAccess::GetPrivate(cxx.GetInstances()[i]);
        EXPECT_EQ(CFields(instance.get(), Text(instance.get(), XCAD_FIELD_REF_ID)),
                  CxxFields(*cxx_instance, cxx_instance->GetRefID().Utf8()));
      }
    }
    // The writer's texts: the envelope as TranslateToString gives it, the JSON it holds.
    VRNUnicodeString envelope = XCADMappingParser::TranslateToString(expected);
    // Has to come before the decompression below, which replaces the envelope in the same string
    // with the JSON it holds. Afterwards the envelope text is gone and the string serves as the
    // expected value for the JSON form.
    EXPECT_EQ(Written(table.get(), XCAD_FORM_ENVELOPE), envelope.Utf8());
    ASSERT_EQ(XCADMappingParser::TryDecompressMT(envelope), S_OK);
    EXPECT_EQ(Written(table.get(), XCAD_FORM_JSON), envelope.Utf8());
  }
}

TEST(CInterfaceTest, ReportsAReadAsTheCxxReportSays) {
  // The line break puts the entry on the second line, so that for a position there the offset and
  // the column are different numbers and a mix-up of the two would show.
  const std::string missing = "{\"version\": 12,\n \"References\": [{\"xCADId\": \"a\"}]}";
  // The two entries share only the identifier "a": their TesmoId values differ and both are local,
  // so neither the PLM identifier nor a second root can be the ground for the refusal.
  const std::string duplicate =
      "{\"version\":12,\"References\":["
      "{\"xCADId\":\"a\",\"TesmoId\":\"p\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:s\"},"
      "{\"xCADId\":\"a\",\"TesmoId\":\"q\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:s\"}]}";
  // Mixes texts that are accepted with texts that are refused. Neither reader's status is asserted
  // to be a success; the C status and report only have to agree with the C++ ones, whatever these
  // are.
  for (const std::string& text :
       {Example("v12_assembly.envelope.txt"), Example("v8_assembly.json"), std::string("not json"),
        missing, duplicate, std::string("V12:999:AAAA"), std::string()}) {
    // Cut to 40 characters because some of these texts are whole example files.
    SCOPED_TRACE(text.substr(0, 40));
    XCADMappingTable cxx_table;
    XCADMappingReadReport expected;
    const HRESULT status = XCADMappingParser::TranslateToMappingTable(
        VRNUnicodeString(text), VRNBaseUnknown(), cxx_table, expected);
    Table table = NewTable();
    xcad_read_report_t report;
    // Fills the report with a pattern so that a member the read fails to write is noticed: a
    // signed 32-bit one would hold -1515870811 and not a plausible 0. The size is set after the
    // fill, which would otherwise overwrite it, and the read refuses a size that is too small.
    std::memset(&report, 0xA5, sizeof report);
    report.size = sizeof report;
    EXPECT_EQ(xcad_table_read(table.get(), text.data(), text.size(), &report), status);
    EXPECT_EQ(report.status, expected.status);
    EXPECT_EQ(report.cause, static_cast<int32_t>(expected.cause));
    // Comparing by length and then checking the NUL behind the text covers both ways a C caller
    // may use it.
    EXPECT_EQ(std::string(report.reason, report.reason_length), expected.reason.Utf8());
    EXPECT_EQ(report.reason[report.reason_length], '\0');
    EXPECT_EQ(std::string(report.xcad_id, report.xcad_id_length), expected.xcadId.Utf8());
    EXPECT_EQ(report.offset, expected.offset);
    EXPECT_EQ(report.line, expected.line);
    EXPECT_EQ(report.column, expected.column);
    EXPECT_EQ(report.version, expected.version);
    EXPECT_EQ(report.enveloped, expected.enveloped ? 1 : 0);
    EXPECT_EQ(report.references, expected.references);
    EXPECT_EQ(report.instances, expected.instances);
    // Starts at 99 so that an expected count of 0 passes only if the call really wrote it.
    size_t count = 99;
    ASSERT_EQ(xcad_table_reference_count(table.get(), &count), XCAD_S_OK);
    EXPECT_EQ(count, cxx_table.GetReferences().size());  // what was read before a refusal stays
  }
  EXPECT_STREQ(xcad_read_cause_name(XCAD_CAUSE_DUPLICATE_ID), "duplicate-id");
  EXPECT_STREQ(xcad_read_cause_name(12345), "other");
}

TEST(CInterfaceTest, ReportSizeSaysWhatTheCallerKnows) {
  const std::string text = Example("v12_assembly.json");
  // A caller built against a later version passes a larger structure: the members it shares
  // with this version are filled, the rest is left alone.
  struct Later {
    // The known structure comes first and the size given is that of the whole, as it would be for
    // a caller whose header has one more member at the end.
    xcad_read_report_t known;
    int32_t added;
  } later;
  std::memset(&later, 0, sizeof later);
  later.known.size = sizeof later;
  later.added = 77;
  Table table = NewTable();
  ASSERT_EQ(xcad_table_read(table.get(), text.data(), text.size(), &later.known), XCAD_S_OK);
  EXPECT_EQ(later.known.references, 4);
  // 77 is a guard behind the known members. A read that cleared or filled as many bytes as the
  // size announces would overwrite it.
  EXPECT_EQ(later.added, 77);
  // A size smaller than any version's is refused before anything is read.
  for (size_t size : {size_t{0}, sizeof(size_t), sizeof(xcad_read_report_t) - 1}) {
    xcad_read_report_t report{};
    report.size = size;
    Table other = NewTable();
    EXPECT_EQ(xcad_table_read(other.get(), text.data(), text.size(), &report), XCAD_E_INVALIDARG);
    size_t count = 99;
    ASSERT_EQ(xcad_table_reference_count(other.get(), &count), XCAD_S_OK);
    EXPECT_EQ(count, 0u);
  }
}

TEST(CInterfaceTest, ReturnedTextsLiveUntilTheirFieldIsReadAgainOrTheHandleGoes) {
  Table table = Read(Example("v12_assembly.json"));
  xcad_reference_t* raw = nullptr;
  ASSERT_EQ(xcad_table_root(table.get(), &raw), XCAD_S_OK);
  Reference root(raw);
  // Holds the texts of two fields of one handle at the same time, which works only if each field
  // keeps its own text and does not share one buffer per handle.
  const char* id = nullptr;
  size_t id_length = 0;
  ASSERT_EQ(xcad_reference_get_text(root.get(), XCAD_FIELD_XCAD_ID, &id, &id_length), XCAD_S_OK);
  const char* data = nullptr;
  size_t data_length = 0;
  ASSERT_EQ(xcad_reference_get_text(root.get(), XCAD_FIELD_CUSTOM_DATA, &data, &data_length),
            XCAD_S_OK);
  // Changing the field and reading other fields leave the text handed out as it was.
  ASSERT_EQ(xcad_reference_set_text(root.get(), XCAD_FIELD_XCAD_ID, "renamed", 7), XCAD_S_OK);
  EXPECT_EQ(Text(root.get(), XCAD_FIELD_PLM_ID), "PLM:prd:0001-A");
  // These two checks must stay above the next read of XCAD_FIELD_XCAD_ID. That read ends the life
  // of id, and comparing it later would use a stale pointer.
  EXPECT_EQ(std::string(id, id_length), "gearbox.asm");
  EXPECT_EQ(std::string(data, data_length), "rev=C;owner=drivetrain");
  EXPECT_EQ(Text(root.get(), XCAD_FIELD_XCAD_ID), "renamed");
  // The change went into the table: the handle stands for its entry.
  EXPECT_NE(Written(table.get(), XCAD_FORM_JSON).find("\"xCADId\":\"renamed\""), std::string::npos);
  // A write's text stays until the table's next write.
  const char* first = nullptr;
  size_t first_length = 0;
  ASSERT_EQ(xcad_table_write(table.get(), XCAD_FORM_JSON, &first, &first_length), XCAD_S_OK);
  // A copy is needed for the comparison, since first points into text the library holds. Getting
  // and releasing a reference in between shows that using the table without writing it leaves that
  // text in place.
  const std::string copy(first, first_length);
  xcad_reference_t* other = nullptr;
  ASSERT_EQ(xcad_table_reference_at(table.get(), 1, &other), XCAD_S_OK);
  xcad_reference_release(other);
  EXPECT_EQ(std::string(first, first_length), copy);
}

// ---- Fields ----------------------------------------------------------------------------------

TEST(CInterfaceTest, SetsEveryFieldAsTheCxxSettersDo) {
  Instance instance = NewInstance("i", "p");
  // The prefix up to the colon is taken off when the stamp is set: the field reads back as
  // "QUJDREVG" with version 0, as the comparison below expects.
  const std::string stamp_text = "V0XSS:QUJDREVG";
  ASSERT_EQ(xcad_instance_set_text(instance.get(), XCAD_FIELD_STAMP, stamp_text.data(),
                                   stamp_text.size()),
            XCAD_S_OK);
  ASSERT_EQ(xcad_instance_set_text(instance.get(), XCAD_FIELD_REF_ID, "r", 1), XCAD_S_OK);
  // The length is what keeps the NUL and the "d" after it. The expected value needs the same care,
  // because std::string("c\0d") without a length would stop at "c".
  ASSERT_EQ(xcad_instance_set_text(instance.get(), XCAD_FIELD_CUSTOM_DATA, "c\0d", 3), XCAD_S_OK);
  // Any non-zero value sets the flag, so 7 has to read back as true.
  ASSERT_EQ(xcad_instance_set_local(instance.get(), 7), XCAD_S_OK);
  EXPECT_EQ(CFields(instance.get(), Text(instance.get(), XCAD_FIELD_REF_ID)),
            (Fields{"i", "p", "QUJDREVG", std::string("c\0d", 3), "r", 0, true}));
  // An unversioned stamp keeps the version; the version has its own setter.
  ASSERT_EQ(xcad_instance_set_text(instance.get(), XCAD_FIELD_STAMP, "bare", 4), XCAD_S_OK);
  ASSERT_EQ(xcad_instance_set_stamp_version(instance.get(), 2), XCAD_S_OK);
  EXPECT_EQ(CFields(instance.get(), "r"),
            (Fields{"i", "p", "bare", std::string("c\0d", 3), "r", 2, true}));
  // A null text of length 0 is the empty text.
  ASSERT_EQ(xcad_instance_set_text(instance.get(), XCAD_FIELD_PLM_ID, nullptr, 0), XCAD_S_OK);
  // Text gives "<null>" for a null pointer, so this also shows that an empty field comes back as a
  // pointer to an empty text.
  EXPECT_EQ(Text(instance.get(), XCAD_FIELD_PLM_ID), "");
}

TEST(CInterfaceTest, RefusedValuesKeepTheOldOneAndSayWhy) {
  Reference reference = NewReference("r", "p", true);
  ASSERT_EQ(xcad_reference_set_text(reference.get(), XCAD_FIELD_CUSTOM_DATA, "old", 3), XCAD_S_OK);
  // 256 is the last accepted length and 257 the first refused one, so the two cases below fix the
  // limit from both sides.
  const std::string longest(256, 'x');
  const std::string too_long(257, 'x');
  // The two bad encodings differ: "\xC3(" starts a two-byte sequence that its next byte does not
  // continue, while 0xFF cannot occur in UTF-8 at all.
  struct Case {
    const char* label;
    int32_t field;
    std::string value;
    xcad_status_t status;
  } cases[] = {
      {"custom data of 256 characters", XCAD_FIELD_CUSTOM_DATA, longest, XCAD_S_OK},
      {"custom data of 257 characters", XCAD_FIELD_CUSTOM_DATA, too_long, XCAD_E_INVALIDARG},
      {"not UTF-8", XCAD_FIELD_CUSTOM_DATA, "\xC3(", XCAD_E_INVALIDARG},
      {"an identifier not UTF-8", XCAD_FIELD_XCAD_ID, "\xFF", XCAD_E_INVALIDARG},
      {"a reference has no RefId", XCAD_FIELD_REF_ID, "x", XCAD_E_INVALIDARG},
      {"an unknown field", 5, "x", XCAD_E_INVALIDARG},
      {"a negative field", -1, "x", XCAD_E_INVALIDARG},
  };
  std::string expected = "old";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(xcad_reference_set_text(reference.get(), c.field, c.value.data(), c.value.size()),
              c.status);
    // Follows the custom data through the cases. The first one is accepted and replaces "old" by
    // the 256 characters, so the refused ones after it must leave those 256 in place. An
    // identifier is not followed, because no case here may change it.
    if (c.field == XCAD_FIELD_CUSTOM_DATA && c.status == XCAD_S_OK) expected = c.value;
    EXPECT_EQ(Text(reference.get(), XCAD_FIELD_CUSTOM_DATA), expected);
    EXPECT_EQ(Text(reference.get(), XCAD_FIELD_XCAD_ID), "r");
  }
  const char* text = nullptr;
  size_t length = 0;
  EXPECT_EQ(xcad_reference_get_text(reference.get(), XCAD_FIELD_REF_ID, &text, &length),
            XCAD_E_INVALIDARG);
  EXPECT_EQ(text, nullptr);  // out-parameters are written only on success
}

// ---- Adding, removing, finding ----------------------------------------------------------------

TEST(CInterfaceTest, RefusalsOfTheTableAndOfAReferenceAreStatuses) {
  Table table = NewTable();
  // Not local, so it takes the table's one place for a root, and its identifiers r1 and p1 are
  // what the cases below clash with.
  Reference root = NewReference("r1", "p1", false);
  ASSERT_EQ(xcad_table_add_reference(table.get(), root.get()), XCAD_S_OK);
  // Each refused case breaks one rule only: the first two are local and share a single identifier
  // with the root, the third has new identifiers but is not local. The array owns the handles, so
  // those the table refused are released as well.
  struct Case {
    const char* label;
    Reference reference;
    xcad_status_t status;
  } cases[] = {
      {"same XCAD identifier", NewReference("r1", "other", true), XCAD_E_FAIL},
      {"same PLM identifier", NewReference("other", "p1", true), XCAD_E_FAIL},
      {"a second root", NewReference("r2", "p2", false), XCAD_E_FAIL},
      {"a local reference", NewReference("r3", "p3", true), XCAD_S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(xcad_table_add_reference(table.get(), c.reference.get()), c.status);
  }
  size_t count = 0;
  ASSERT_EQ(xcad_table_reference_count(table.get(), &count), XCAD_S_OK);
  // The root and r3; the three refused references left nothing behind.
  EXPECT_EQ(count, 2u);

  Instance first = NewInstance("i1", "q1");
  Instance same_plm = NewInstance("i2", "q1");
  ASSERT_EQ(xcad_reference_add_instance(root.get(), first.get()), XCAD_S_OK);
  EXPECT_EQ(xcad_reference_add_instance(root.get(), same_plm.get()), XCAD_E_FAIL);
  // Added through the caller's handle, seen through the table's.
  xcad_instance_t* raw = nullptr;
  // The instance was added to root after root had joined the table. Finding it from the table
  // shows that adding a reference does not freeze a copy of it.
  ASSERT_EQ(xcad_table_find_instance(table.get(), XCAD_ID_XCAD, "i1", 2, &raw), XCAD_S_OK);
  Instance found(raw);
  ASSERT_EQ(xcad_instance_set_text(first.get(), XCAD_FIELD_CUSTOM_DATA, "seen", 4), XCAD_S_OK);
  EXPECT_EQ(Text(found.get(), XCAD_FIELD_CUSTOM_DATA), "seen");

  // Removing: the first equal entry; a missing one is refused. Lookups of references do not
  // find instances, and a failed lookup leaves its out-parameter alone.
  EXPECT_EQ(xcad_reference_remove_instance(root.get(), same_plm.get()), XCAD_S_OK);
  EXPECT_EQ(xcad_reference_remove_instance(root.get(), same_plm.get()), XCAD_E_FAIL);
  xcad_reference_t* missing = nullptr;
  EXPECT_EQ(xcad_table_find_reference(table.get(), XCAD_ID_XCAD, "i1", 2, &missing), XCAD_E_FAIL);
  EXPECT_EQ(missing, nullptr);
  // 2 is not a kind of identifier, which is a bad argument, whereas a valid search without a match
  // gives XCAD_E_FAIL.
  EXPECT_EQ(xcad_table_find_reference(table.get(), 2, "r1", 2, &missing), XCAD_E_INVALIDARG);
  EXPECT_EQ(xcad_table_remove_reference(table.get(), root.get()), XCAD_S_OK);
  EXPECT_EQ(xcad_table_root(table.get(), &missing), XCAD_E_FAIL);
  // Only r3 is left, at index 0, so index 1, valid a moment ago, is now past the end.
  EXPECT_EQ(xcad_table_reference_at(table.get(), 1, &missing), XCAD_E_INVALIDARG);
  ASSERT_EQ(xcad_table_find_reference(table.get(), XCAD_ID_PLM, "p3", 2, &missing), XCAD_S_OK);
  // The handle is released by hand because missing has no owner. The ASSERT above leaves the test
  // first if the lookup failed, so a handle was delivered when this runs.
  xcad_reference_release(missing);
}

// ---- Bad calls --------------------------------------------------------------------------------

TEST(CInterfaceTest, NullHandlesAndTextsGiveStatuses) {
  Table table = NewTable();
  Reference reference = NewReference("r", "p", true);
  Instance instance = NewInstance("i", "q");
  xcad_table_t* t = nullptr;
  xcad_reference_t* r = nullptr;
  xcad_instance_t* i = nullptr;
  const char* text = nullptr;
  size_t length = 0;
  size_t count = 0;
  int32_t value = 0;
  char buffer[8];
  // All calls run first, in the order written, and are checked afterwards, so one wrong status
  // does not hide the others. A failure gives the position counted from 0: call 0 is
  // xcad_table_create(nullptr). A null text is an error here because its length is not 0; with
  // length 0 it would be the empty text.
  const xcad_status_t statuses[] = {
      xcad_table_create(nullptr),
      xcad_table_version(nullptr, &value),
      xcad_table_version(table.get(), nullptr),
      xcad_table_read(nullptr, "{}", 2, nullptr),
      xcad_table_read(table.get(), nullptr, 10, nullptr),
      xcad_table_write(nullptr, XCAD_FORM_JSON, &text, &length),
      xcad_table_write(table.get(), XCAD_FORM_JSON, nullptr, &length),
      xcad_table_write(table.get(), XCAD_FORM_JSON, &text, nullptr),
      xcad_table_reference_count(nullptr, &count),
      xcad_table_reference_at(nullptr, 0, &r),
      xcad_table_reference_at(table.get(), 0, nullptr),
      xcad_table_root(nullptr, &r),
      xcad_table_find_reference(nullptr, XCAD_ID_XCAD, "r", 1, &r),
      xcad_table_find_reference(table.get(), XCAD_ID_XCAD, nullptr, 1, &r),
      xcad_table_find_instance(table.get(), XCAD_ID_XCAD, "i", 1, nullptr),
      xcad_table_add_reference(nullptr, reference.get()),
      xcad_table_add_reference(table.get(), nullptr),
      xcad_table_remove_reference(table.get(), nullptr),
      xcad_reference_instance_count(nullptr, &count),
      xcad_reference_instance_at(nullptr, 0, &i),
      xcad_reference_add_instance(reference.get(), nullptr),
      xcad_reference_add_instance(nullptr, instance.get()),
      xcad_reference_remove_instance(nullptr, instance.get()),
      xcad_reference_create(nullptr),
      xcad_instance_create(nullptr),
      xcad_reference_get_text(nullptr, XCAD_FIELD_XCAD_ID, &text, &length),
      xcad_reference_get_text(reference.get(), XCAD_FIELD_XCAD_ID, nullptr, &length),
      xcad_reference_set_text(nullptr, XCAD_FIELD_XCAD_ID, "x", 1),
      xcad_reference_set_text(reference.get(), XCAD_FIELD_XCAD_ID, nullptr, 1),
      xcad_instance_get_text(nullptr, XCAD_FIELD_XCAD_ID, &text, &length),
      xcad_instance_set_text(instance.get(), XCAD_FIELD_REF_ID, nullptr, 3),
      xcad_reference_get_stamp_version(nullptr, &value),
      xcad_reference_set_stamp_version(nullptr, 1),
      xcad_reference_get_local(reference.get(), nullptr),
      xcad_reference_set_local(nullptr, 1),
      xcad_instance_get_stamp_version(instance.get(), nullptr),
      xcad_instance_set_stamp_version(nullptr, 1),
      xcad_instance_get_local(nullptr, &value),
      xcad_instance_set_local(nullptr, 0),
      xcad_stamp_from_ce(nullptr, 4, buffer, sizeof buffer, &length),
      xcad_stamp_from_ce("x", 1, buffer, sizeof buffer, nullptr),
      xcad_stamp_from_parameters(1, nullptr, nullptr, nullptr, nullptr, buffer, sizeof buffer,
                                 &length),
  };
  for (size_t k = 0; k < std::size(statuses); ++k) {
    EXPECT_EQ(statuses[k], XCAD_E_POINTER) << "call " << k;
  }
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(i, nullptr);
  // The pointers are all good here and only the form is unknown, so the status is the one for a
  // bad argument and not the one for a null pointer.
  EXPECT_EQ(xcad_table_write(table.get(), 2, &text, &length), XCAD_E_INVALIDARG);
  xcad_table_release(nullptr);
  xcad_reference_release(nullptr);
  xcad_instance_release(nullptr);
  // The table, the reference and the instance are as they were.
  EXPECT_EQ(Written(table.get(), XCAD_FORM_JSON), "{\"version\":12,\"References\":[]}");
  EXPECT_EQ(Text(reference.get(), XCAD_FIELD_XCAD_ID), "r");
  ASSERT_EQ(xcad_reference_instance_count(reference.get(), &count), XCAD_S_OK);
  EXPECT_EQ(count, 0u);
}

// ---- Stamps, the log sink, the version ---------------------------------------------------------

TEST(CInterfaceTest, StampsAreTheLibrarysAndFitTheCallersBuffer) {
  const std::string ce = "CESv1(x'4f2a91')";
  VRNUnicodeString expected;
  ASSERT_EQ(XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString(ce), expected), S_OK);
  // One character more than the stamp, for the NUL. The '#' filling lets the check below see
  // whether a refused call touched the buffer.
  std::vector<char> buffer(expected.Utf8().size() + 1, '#');
  size_t length = 0;
  // Too small by one (no room for the NUL): the length needed, nothing copied.
  EXPECT_EQ(xcad_stamp_from_ce(ce.data(), ce.size(), buffer.data(), buffer.size() - 1, &length),
            XCAD_E_NOT_SUFFICIENT_BUFFER);
  // The length leaves out the NUL, so a caller that asks first, as the next call does with no
  // buffer at all, must provide length + 1 characters.
  EXPECT_EQ(length, expected.Utf8().size());
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(xcad_stamp_from_ce(ce.data(), ce.size(), nullptr, 0, &length),
            XCAD_E_NOT_SUFFICIENT_BUFFER);
  ASSERT_EQ(xcad_stamp_from_ce(ce.data(), ce.size(), buffer.data(), buffer.size(), &length),
            XCAD_S_OK);
  EXPECT_STREQ(buffer.data(), expected.ConvertToChar());

  // The map form, with an unset parameter and a name given twice (its first value counts).
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  std::map<VRNUnicodeString, VRNICkeParm_var> parameters;
  // A map holds each name once, so these two entries are what the three names passed to the C
  // function must come down to. "Finish" is created with a value and then unset, which the C
  // arrays express by a null value.
  parameters.emplace("Name", factory->CreateString("Name", "Bracket"));
  parameters.emplace("Finish", factory->CreateString("Finish", ""));
  parameters["Finish"]->SetUnset();
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, expected), S_OK);
  // The four arrays are read side by side: entry 0 is Name=Bracket, entry 1 is Finish without a
  // value, and entry 2, Name=Other, has to be ignored because Name was already given.
  const char* names[] = {"Name", "Finish", "Name"};
  const size_t name_lengths[] = {4, 6, 4};
  const char* values[] = {"Bracket", nullptr, "Other"};
  const size_t value_lengths[] = {7, 0, 5};
  char stamp[128];
  ASSERT_EQ(xcad_stamp_from_parameters(3, names, name_lengths, values, value_lengths, stamp,
                                       sizeof stamp, &length),
            XCAD_S_OK);
  EXPECT_EQ(std::string(stamp, length), expected.Utf8());
  // Switched off and on again for the process.
  ASSERT_EQ(xcad_stamp_computation_enabled(), 1);
  ASSERT_EQ(xcad_set_stamp_computation(0), XCAD_S_OK);
  EXPECT_EQ(xcad_stamp_computation_enabled(), 0);
  EXPECT_EQ(xcad_stamp_from_parameters(3, names, name_lengths, values, value_lengths, stamp,
                                       sizeof stamp, &length),
            XCAD_E_FAIL);
  // The switch holds for the whole process, so leaving it off would make stamps fail in tests that
  // run later. The checks made while it is off use EXPECT, which does not return, so this line is
  // reached even if one of them fails.
  ASSERT_EQ(xcad_set_stamp_computation(1), XCAD_S_OK);
  EXPECT_EQ(xcad_stamp_computation_enabled(), 1);
  const char* bad[] = {"\xFF"};
  EXPECT_EQ(xcad_stamp_from_parameters(1, bad, name_lengths, values, value_lengths, stamp,
                                       sizeof stamp, &length),
            XCAD_E_INVALIDARG);
}

struct SinkLines {
  std::vector<std::pair<std::string, std::string>> lines;
  // Starts as a success, so the refusal the test expects can only come from a call made inside the
  // sink.
  xcad_status_t inner = XCAD_S_OK;
};

// Copies both texts by their lengths, so nothing kept depends on how long the library's pointers
// last. The context must be the address of a SinkLines, since the cast cannot check it.
void KeepLine(void* context, const char* label, size_t label_length, const char* message,
              size_t message_length) {
  auto& sink = *static_cast<SinkLines*>(context);
  sink.lines.emplace_back(std::string(label, label_length), std::string(message, message_length));
  // From inside the sink, setting the sink is refused and changes nothing.
  sink.inner = xcad_set_log_sink(nullptr, nullptr);
}

TEST(CInterfaceTest, TheLogSinkGetsTheLibrarysLines) {
  // Lives on the stack while the library holds its address, so the sink has to be removed before
  // the test returns. No assertion that could leave early stands between setting and removing it;
  // Read uses EXPECT.
  SinkLines sink;
  ASSERT_EQ(xcad_set_log_sink(&KeepLine, &sink), XCAD_S_OK);
  XCADLogger::log("the message", "the label");
  Read("{}", XCAD_E_FAIL);
  ASSERT_EQ(xcad_set_log_sink(nullptr, nullptr), XCAD_S_OK);
  XCADLogger::log("not kept", "");
  // Guards the accesses to the first and last line below. One line comes from the direct log call,
  // and the refused read must have logged at least one more.
  ASSERT_GE(sink.lines.size(), 2u);
  // The pair holds the label first, while XCADLogger::log takes the message first.
  EXPECT_EQ(sink.lines[0], (std::pair<std::string, std::string>("the label", "the message")));
  EXPECT_EQ(sink.lines.back().first, "");
  EXPECT_EQ(sink.inner, XCAD_E_UNEXPECTED);
  EXPECT_EQ(sink.lines.back().second.find("not kept"), std::string::npos);
}

// Both logging threads may be in here at once, hence the atomic counter, which is passed as the
// context.
void CountLine(void* context, const char*, size_t, const char*, size_t) {
  static_cast<std::atomic<int>*>(context)->fetch_add(1);
}

TEST(CInterfaceTest, TheSinkCanBeReplacedWhileOtherThreadsLog) {
  // Each replacement frees what the C interface kept for the sink it replaces, once and only
  // when no thread is inside it any more (the sanitizer build sees a leak or a line delivered
  // through freed memory), and a removed sink gets nothing.
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      while (!stop.load()) XCADLogger::log("line", "");
    });
  }
  for (int round = 0; round < 200; ++round) {
    // Even rounds install first and odd rounds second, so each call really changes the context,
    // and the last one, round 199, leaves second in place for the removal below.
    ASSERT_EQ(xcad_set_log_sink(&CountLine, round % 2 == 0 ? &first : &second), XCAD_S_OK);
  }
  ASSERT_EQ(xcad_set_log_sink(nullptr, nullptr), XCAD_S_OK);
  // Taken once the removal has returned but before stop is set, so the threads are still logging
  // in between. If the removal came back while a line was still on its way to the sink, the sum
  // could grow after this point. The sum is compared because the split between the counters
  // depends on timing.
  const int seen = first.load() + second.load();
  stop = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(first.load() + second.load(), seen);  // nothing reaches a removed sink
}

TEST(CInterfaceTest, EveryStatusOfTheHeaderHasTheLibrarysName) {
  struct Case {
    xcad_status_t status;
    const char* name;  // the constant's name without "XCAD_"
  };
  const Case cases[] = {
      {XCAD_S_OK, "S_OK"},
      {XCAD_S_FALSE, "S_FALSE"},
      {XCAD_E_FAIL, "E_FAIL"},
      {XCAD_E_INVALIDARG, "E_INVALIDARG"},
      {XCAD_E_POINTER, "E_POINTER"},
      {XCAD_E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {XCAD_E_NOT_SUFFICIENT_BUFFER, "E_NOT_SUFFICIENT_BUFFER"},
      {XCAD_E_UNEXPECTED, "E_UNEXPECTED"},
  };
  for (const Case& c : cases) {
    // Names have to match exactly, while the sentence only has to be there, so its wording can
    // change without touching the test.
    EXPECT_STREQ(xcad_status_name(c.status), c.name);
    EXPECT_STRNE(xcad_status_sentence(c.status), "") << c.name;
  }
  EXPECT_EQ(XCAD_E_FAIL, E_FAIL);
  EXPECT_EQ(XCAD_E_POINTER, E_POINTER);
  // An unknown status gives an empty string and not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(xcad_status_name(12345), "");
}

TEST(CInterfaceTest, VersionsAreTheLibrarys) {
  // Compares the characters and not the pointers, so the two functions need not return the same
  // string object.
  EXPECT_STREQ(xcad_version(), XCADSessionVersion());
  EXPECT_EQ(xcad_current_format_version(), XCADMappingPrivateTable::GetCurrentVersion());
}

}  // namespace
