// The reader of the current format (versions 11 and 12): the entry, the version dispatch, the
// mandatory keys, stamps, duplicates, and damaged or hostile texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "MappingReaderInternal.h"
#include "TestSupport.h"
#include "VRNOmxJsonObject.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADPrivateAccess.h"

namespace xcad::test {
namespace {

using Lines = std::vector<std::string>;

// The log is compared line by line. The input line comes before the version key is looked up, the
// dump line once that key gave a number, even a refused one: a text without a usable version logs
// the first and not the second, version 5 logs both.
const char kInput[] = "[Input Mapping Table JSON String]";
const char kDump[] = "[MappingTable at the end of parsing]";
// The key's name follows with no separator, so an absent RefId gives "[UNVALUATED MANDATORY
// FIELD]RefId".
const char kMissing[] = "[UNVALUATED MANDATORY FIELD]";

// A reference node of the current format with the given extra members (already spelled).
std::string Ref(const std::string& id, const std::string& tesmo, bool local,
                const std::string& extra = "") {
  // `extra` goes in just before the closing brace, so it has to start with its own comma, as in
  // ",'Instances':{}". The single quotes become JSON quotes in Doc, which passes the whole text
  // through Json.
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo +
         "','IsLocal':" + (local ? "true" : "false") + ",'XCADSynchroStamp':'V3:QUJD'" + extra +
         "}";
}

std::string Doc(const std::string& references, int version = 12) {
  // `references` is the inside of the array, with the commas between nodes put in by the caller.
  // An empty string gives an empty array, which is a valid table.
  return Json("{'version':" + std::to_string(version) + ",'References':[" + references + "]}");
}

// One refused text with what a caller can observe afterwards. An empty `lines` means that nothing
// at all may be logged, not that the log is left unchecked.
struct FailureCase {
  const char* name;
  std::string text;
  HRESULT status;
  Lines lines;
  std::size_t references;  // left in the table afterwards
};

// The cases follow the order in which the reader can stop. A text that does not load as JSON logs
// nothing, one that loads as something other than a filled object logs a single line, and after
// that come the version, the References array and its elements in turn.
TEST(Reader, FailureTable) {
  // The brackets match, so the text is well-formed JSON and its depth of 5000 is the one ground
  // for refusing it.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  std::string many_empty = "{}";
  // This makes 50001 elements that lack all four mandatory keys. The case expects four lines, not
  // 200004, which holds the reader to stopping at the first element it refuses.
  for (int i = 0; i < 50000; ++i) many_empty += ",{}";
  // An accepted reference stays when a later one fails: of the roots A and C with the local B
  // between them, A and B remain, so the count is 2. A reference whose instances fail is not
  // added, so those cases count 0. Missing keys are listed in byte order, capitals first: IsLocal,
  // RefId, TesmoId, XCADSynchroStamp, xCADId. The truncated text ends at 30 characters, right
  // after the quote that opens the first reference's first key.
  const FailureCase cases[] = {
      {"not json", "hello", E_FAIL, {}, 0},
      {"truncated json", Doc(Ref("A", "TA", false)).substr(0, 30), E_FAIL, {}, 0},
      {"empty text", "", E_FAIL, {}, 0},
      {"empty object", "{}", E_FAIL, {"XCAD JSON EMPTY OR INVALID"}, 0},
      {"array", "[1,2]", E_FAIL, {"XCAD JSON EMPTY OR INVALID"}, 0},
      {"string", "\"V12\"", E_FAIL, {"XCAD JSON EMPTY OR INVALID"}, 0},
      {"deep nesting", deep, E_FAIL, {}, 0},
      {"deep member", Json("{'version':12,'References':[],'x':") + deep + "}", E_FAIL, {}, 0},
      {"invalid utf-8", "{\"version\":12,\"References\":[],\"x\":\"\xC3\x28\"}", E_FAIL, {}, 0},
      {"lone surrogate", Json("{'version':12,'References':[],'x':'\\ud800'}"), E_FAIL, {}, 0},
      {"no version",
       Json("{'References':[]}"),
       E_FAIL,
       {kInput, "CANNOT READ VERSION ON XCAD JSON"},
       0},
      {"version as text",
       Json("{'version':'12','References':[]}"),
       E_FAIL,
       {kInput, "CANNOT READ VERSION ON XCAD JSON"},
       0},
      {"version as real",
       Json("{'version':12.0,'References':[]}"),
       E_FAIL,
       {kInput, "CANNOT READ VERSION ON XCAD JSON"},
       0},
      {"version 5", Doc("", 5), E_FAIL, {kInput, "UNSUPPORTED VERSION ( version < 6 )", kDump}, 0},
      {"version -1",
       Doc("", -1),
       E_FAIL,
       {kInput, "UNSUPPORTED VERSION ( version < 6 )", kDump},
       0},
      {"version 13",
       Doc("", 13),
       E_FAIL,
       {kInput, "UNSUPPORTED VERSION ( version > 11 )", kDump},
       0},
      {"no References", Json("{'version':12}"), E_FAIL, {kInput, kDump}, 0},
      {"References not an array",
       Json("{'version':12,'References':{}}"),
       E_FAIL,
       {kInput, kDump},
       0},
      {"element not an object", Doc(Ref("A", "TA", false) + ",3"), E_FAIL, {kInput, kDump}, 1},
      {"missing stamp key",
       Doc(Ref("A", "TA", false) + ",{'xCADId':'B','TesmoId':'TB','IsLocal':true}"),
       E_FAIL,
       {kInput, std::string(kMissing) + "XCADSynchroStamp", kDump},
       1},
      {"missing xCADId and IsLocal",
       Doc("{'TesmoId':'TB','XCADSynchroStamp':'V3:QUJD'}"),
       E_FAIL,
       {kInput, std::string(kMissing) + "IsLocal", std::string(kMissing) + "xCADId", kDump},
       0},
      {"keys of the wrong types",
       Doc("{'xCADId':1,'TesmoId':null,'IsLocal':'true','XCADSynchroStamp':[]}"),
       E_FAIL,
       {kInput, std::string(kMissing) + "IsLocal", std::string(kMissing) + "TesmoId",
        std::string(kMissing) + "XCADSynchroStamp", std::string(kMissing) + "xCADId", kDump},
       0},
      {"many empty elements",
       Doc(many_empty),
       E_FAIL,
       {kInput, std::string(kMissing) + "IsLocal", std::string(kMissing) + "TesmoId",
        std::string(kMissing) + "XCADSynchroStamp", std::string(kMissing) + "xCADId", kDump},
       0},
      {"no stamp at all",
       Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,"
           "'XCADSynchroStamp':'','CEStamp':''}"),
       E_FAIL,
       {kInput, kDump},
       0},
      {"same xCADId",
       Doc(Ref("A", "TA", true) + "," + Ref("A", "TB", true)),
       E_FAIL,
       {kInput, kDump},
       1},
      {"same TesmoId",
       Doc(Ref("A", "TA", true) + "," + Ref("B", "TA", true)),
       E_FAIL,
       {kInput, kDump},
       1},
      {"two roots",
       Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", true) + "," + Ref("C", "TC", false)),
       E_FAIL,
       {kInput, kDump},
       2},
      {"Instances not an array",
       Doc(Ref("A", "TA", true, ",'Instances':{}")),
       E_FAIL,
       {kInput, kDump},
       0},
      {"instance not an object",
       Doc(Ref("A", "TA", true, ",'Instances':['x']")),
       E_FAIL,
       {kInput, kDump},
       0},
      {"instance repeats a TesmoId",
       Doc(Ref("A", "TA", true,
               ",'Instances':[{'xCADId':'I1','TesmoId':'TI','RefId':'A','IsLocal':true,"
               "'XCADSynchroStamp':'V3:QUJD'},{'xCADId':'I2','TesmoId':'TI','RefId':'A',"
               "'IsLocal':true,'XCADSynchroStamp':'V3:QUJD'}]")),
       E_FAIL,
       {kInput, kDump},
       0},
      // A reference is judged before its instances: the lines of a bad instance appear only
      // once the reference is accepted, also when it stands before the reference's own keys.
      {"refused reference with a bad instance",
       Doc("{'xCADId':'A','IsLocal':true,'XCADSynchroStamp':'V3:QUJD',"
           "'Instances':[{'xCADId':'I1','TesmoId':'TI','IsLocal':true}]}"),
       E_FAIL,
       {kInput, std::string(kMissing) + "TesmoId", kDump},
       0},
      {"bad instance before the reference's keys",
       Doc("{'Instances':[{'xCADId':'I1','TesmoId':'TI','RefId':'A','IsLocal':true,"
           "'XCADSynchroStamp':'V3:QUJD'},{'TesmoId':'T2'}],"
           "'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'V3:QUJD'}"),
       E_FAIL,
       {kInput, std::string(kMissing) + "IsLocal", std::string(kMissing) + "RefId",
        std::string(kMissing) + "XCADSynchroStamp", std::string(kMissing) + "xCADId", kDump},
       0},
      {"instance without RefId nor stamp",
       Doc(Ref("A", "TA", true, ",'Instances':[{'xCADId':'I1','TesmoId':'TI','IsLocal':true}]")),
       E_FAIL,
       {kInput, std::string(kMissing) + "RefId", std::string(kMissing) + "XCADSynchroStamp", kDump},
       0},
  };
  for (const FailureCase& c : cases) {
    // The table is new for each case: a reference left by one failure would count in the next and
    // could make a duplicate there.
    XCADMappingTable table;
    Lines lines;
    EXPECT_EQ(Read(c.text, table, &lines), c.status) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(table.GetReferences().size(), c.references) << c.name;
  }
}

// With the logger on, the text's document feeds the reader. The parse of the text, forced,
// gives the same status, table and element lines (it logs neither the input nor the dump).
TEST(Reader, ParseAndDocumentGiveTheSameTablesAndLines) {
  for (const std::string& text : ReaderTexts()) {
    // The flag `parse` is the index: slot 0 holds the run on the document, slot 1 the run with the
    // forced parse.
    HRESULT status[2];
    std::string content[2];
    Lines lines[2];
    for (const bool parse : {true, false}) {
      XCADMappingTable table;
      // The log goes to standard output, so the call has to run inside the capture; the status
      // leaves the lambda by reference.
      const std::string output = CaptureStdout([&] {
        status[parse] =
            xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), table, parse);
      });
      content[parse] = Describe(table);
      for (const std::string& line : LogLines(output)) {
        // Left in, these two lines would make the runs differ even where the elements are read
        // alike. The rest must match in order too.
        if (line != kInput && line != kDump) lines[parse].push_back(line);
      }
    }
    EXPECT_EQ(status[true], status[false]) << text;
    EXPECT_EQ(content[true], content[false]) << text;
    EXPECT_EQ(lines[true], lines[false]) << text;
  }
}

TEST(Reader, ReadsTheCurrentFormat) {
  // The text gathers what the reader lets pass: unknown keys, nested or not, an instance whose
  // RefId is not the id of the reference that holds it, and an instance with an empty xCADId and
  // RefId. A mandatory key must be present, but these may hold an empty text.
  const std::string text =
      Doc(Ref("root", "T0", false,
              ",'CustomData':'{x}','Instances':[{'xCADId':'i1','TesmoId':'TI1',"
              "'RefId':'other','IsLocal':true,'XCADSynchroStamp':'V2:SUkx',"
              "'Unknown':{'deep':[1,2]}},{'xCADId':'','TesmoId':'TI2',"
              "'RefId':'','IsLocal':false,'XCADSynchroStamp':'V0XSS:SUky',"
              "'CustomData':''}]") +
          "," + Ref("local", "T1", true, ",'Extra':1"));
  XCADMappingTable table;
  Lines lines;
  ASSERT_EQ(Read(text, table, &lines), S_OK);
  EXPECT_EQ(lines, (Lines{kInput, kDump}));
  // After the ids come the local flag, the custom data, the bare stamp and the stamp's version.
  // Custom data absent from the text gives "null", while an empty one stays empty. "V0XSS:SUky"
  // splits into the stamp SUky and version 0.
  EXPECT_EQ(Describe(table),
            "R root | T0 | 0 | {x} | QUJD | 3\n"
            "  I i1 | TI1 | other | 1 | null | SUkx | 2\n"
            "  I  | TI2 |  | 0 |  | SUky | 0\n"
            "R local | T1 | 1 | null | QUJD | 3\n");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 12);
  // The reference with IsLocal false is the one that counts as the root.
  EXPECT_TRUE(table.HasRootReference());
}

TEST(Reader, VersionsElevenAndTwelveReadAlike) {
  const std::string refs = Ref("A", "TA", false) + "," + Ref("B", "TB", true);
  XCADMappingTable eleven, twelve;
  ASSERT_EQ(Read(Doc(refs, 11), eleven), S_OK);
  ASSERT_EQ(Read(Doc(refs, 12), twelve), S_OK);
  // Describe leaves out the table's version, so the two can be equal here although each table
  // keeps the number it read: 11 is not raised to 12.
  EXPECT_EQ(Describe(eleven), Describe(twelve));
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(eleven)->GetVersion(), 11);
}

TEST(Reader, StateAfterEarlyFailures) {
  struct Owner : VRNBaseUnknown {};
  {
    XCADMappingTable table;
    // No text of this test holds 42, so finding it again shows that the failed read left the
    // version alone.
    XCADPrivateAccess::GetPrivate(table)->SetVersion(42);
    EXPECT_EQ(Read(Json("{'References':[]}"), table), E_FAIL);
    EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 42);  // not read, not set
  }
  {
    XCADMappingTable table;
    // The version is stored before its range is judged, so the table reports 5 after this failure.
    // Code that looks at a table after a failed read cannot take its version for a supported one.
    EXPECT_EQ(Read(Doc("", 5), table), E_FAIL);
    EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 5);
  }
  {
    XCADMappingTable table;
    // An empty References array is a success, unlike an absent one.
    EXPECT_EQ(Read(Doc(""), table), S_OK);
    EXPECT_TRUE(table.GetReferences().empty());
  }
}

TEST(Reader, StampsAndCustomData) {
  // A prefix gives the stamp's version: "V5:QUJD" is 5. Without a prefix the version is 1, or 2
  // when IsSetXSS is true. An empty XCADSynchroStamp falls back on CEStamp, with version 0; D has
  // a CEStamp too, but its main stamp is filled and wins.
  const std::string text =
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'','CEStamp':'CESv1(x)'},"
          "{'xCADId':'B','TesmoId':'TB','IsLocal':true,'XCADSynchroStamp':'QUJD'},"
          "{'xCADId':'C','TesmoId':'TC','IsLocal':true,'XCADSynchroStamp':'QUJD','IsSetXSS':true},"
          "{'xCADId':'D','TesmoId':'TD','IsLocal':true,'XCADSynchroStamp':'V5:QUJD','CEStamp':'x',"
          "'CustomData':''}");
  XCADMappingTable table;
  ASSERT_EQ(Read(text, table), S_OK);
  auto& refs = table.GetReferences();
  // The indexes below need all four references, so a shorter table ends the test here.
  ASSERT_EQ(refs.size(), 4u);
  auto a = XCADPrivateAccess::GetPrivate(refs[0]);
  EXPECT_EQ(a->GetXSSVersion(), 0);
  EXPECT_FALSE(a->GetXSStamp().IsEmpty());
  EXPECT_EQ(a->GetCustomData().Utf8(), "null");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(refs[1])->GetXSSVersion(), 1);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(refs[2])->GetXSSVersion(), 2);
  auto d = XCADPrivateAccess::GetPrivate(refs[3]);
  EXPECT_EQ(d->GetXSSVersion(), 5);
  EXPECT_EQ(d->GetXSStamp().Utf8(), "QUJD");
  EXPECT_EQ(d->GetCustomData().Utf8(), "");
}

// An element read from a text is built as a value constructor builds it: the stamp reader takes
// off the stored stamp's prefix and gives its version, and the constructor takes off a prefix
// that is still there; the version stays the stamp reader's.
TEST(Reader, StackedStampPrefixes) {
  // At most two prefixes go, one in each step, and the first decides the version. "V3:V2:V1:abc"
  // loses V3 in the stamp reader and V2 in the constructor, and stays "V1:abc" with version 3.
  // "Vx:" does not count as a prefix and remains. "V3:" leaves an empty stamp, which is accepted.
  const struct {
    const char* stored;
    const char* bare;
    int version;
  } stamps[] = {
      {"V3:V2:abc", "abc", 3},
      {"V1:V0XSS:abc", "abc", 1},
      {"V3:abc", "abc", 3},
      {"V2:Vx:abc", "Vx:abc", 2},
      {"V3:", "", 3},
      {"V0XSS:V3:abc", "abc", 0},
      {"V3:V2:V1:abc", "V1:abc", 3},
  };
  for (const auto& stamp : stamps) {
    const std::string node =
        std::string("'IsLocal':true,'XCADSynchroStamp':'") + stamp.stored + "'";
    // Three layouts carry the same stamp. In versions 12 and 8 the instances are nested in their
    // reference; in version 6 References is an object keyed by xCADId, and the instances stand
    // apart under RefInstances with a RefId that names their reference. All three have to treat a
    // stamp alike, for references and instances.
    const std::string texts[] = {
        Doc("{'xCADId':'A','TesmoId':'T'," + node +
            ",'Instances':[{'xCADId':'I','TesmoId':'U',"
            "'RefId':'A'," +
            node + "}]}"),
        Json("{'version':8,'References':[{'xCADId':'A','TesmoId':'T'," + node +
             ",'Instances':[{'xCADId':'I','TesmoId':'U','RefId':'A'," + node + "}]}]}"),
        Json("{'version':6,'References':{'A':{'TesmoId':'T'," + node +
             "}},'RefInstances':{'I':{'TesmoId':'U','RefId':'A'," + node + "}}}"),
    };
    for (const std::string& text : texts) {
      XCADMappingTable table;
      ASSERT_EQ(Read(text, table), S_OK) << text;
      ASSERT_EQ(table.GetReferences().size(), 1u) << text;
      XCADMappingReference& reference = table.GetReferences()[0];
      ASSERT_EQ(reference.GetInstances().size(), 1u) << text;
      // The braced list needs a single element type, so both private objects are cast to their
      // common base; one pair of checks then covers the reference and its instance.
      for (const auto& object : {std::static_pointer_cast<XCADMappingPrivateObject>(
                                     XCADPrivateAccess::GetPrivate(reference)),
                                 std::static_pointer_cast<XCADMappingPrivateObject>(
                                     XCADPrivateAccess::GetPrivate(reference.GetInstances()[0]))}) {
        EXPECT_EQ(object->GetXSStamp().Utf8(), stamp.bare) << text;
        EXPECT_EQ(object->GetXSSVersion(), stamp.version) << text;
      }
    }
  }
  // Called directly, the constructor takes off one prefix and gets the version from it:
  // "V3:V2:abc" becomes "V2:abc", version 3. A read of the same text takes off two.
  XCADMappingReference made(VRNUnicodeString("a"), VRNUnicodeString("b"),
                            VRNUnicodeString("V3:V2:abc"), VRNUnicodeString("null"), true);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(made)->GetXSStamp().Utf8(), "V2:abc");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(made)->GetXSSVersion(), 3);
  XCADMappingTable table;
  ASSERT_EQ(table.AddReference(made), S_OK);
  // Written, it is "V3:V2:abc", which every reader of the text reads as "abc".
  XCADMappingTable again;
  // Writing and reading back therefore does not keep a stamp that itself starts with a prefix:
  // "V2:abc" returns as "abc", while the version is still 3.
  ASSERT_EQ(Read(XCADMappingParser::TranslateToString(table).Utf8(), again), S_OK);
  ASSERT_EQ(again.GetReferences().size(), 1u);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(again.GetReferences()[0])->GetXSStamp().Utf8(), "abc");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(again.GetReferences()[0])->GetXSSVersion(), 3);
}

TEST(Reader, ReferencesAlreadyInTheTableCount) {
  XCADMappingTable table;
  // The TesmoId differs from the one in the text below, so the xCADId alone makes the duplicate.
  XCADMappingReference held(VRNUnicodeString("A"), VRNUnicodeString("T-held"),
                            VRNUnicodeString("V3:QUJD"), VRNUnicodeString("null"), false);
  ASSERT_EQ(table.AddReference(held), S_OK);
  // B comes first and is accepted, then A is refused. The failed read is not undone, so the table
  // ends with the held A and with B.
  EXPECT_EQ(Read(Doc(Ref("B", "TB", true) + "," + Ref("A", "TA", true)), table), E_FAIL);
  EXPECT_EQ(table.GetReferences().size(), 2u);
  // The held reference is the root: a second one is refused, local ones are accepted.
  XCADMappingTable rooted;
  ASSERT_EQ(rooted.AddReference(held), S_OK);
  EXPECT_EQ(Read(Doc(Ref("C", "TC", false)), rooted), E_FAIL);
  // The refused root C left nothing behind, or its ids would be duplicates here.
  EXPECT_EQ(Read(Doc(Ref("C", "TC", true)), rooted), S_OK);
  EXPECT_EQ(rooted.GetReferences().size(), 2u);
}

TEST(Reader, EmptyTesmoIdsAreEqual) {
  XCADMappingTable table;
  // Both TesmoId keys are present, so the check for mandatory keys passes and the second node
  // falls to the duplicate check, which does not exempt an empty id.
  EXPECT_EQ(Read(Doc(Ref("A", "", true) + "," + Ref("B", "", true)), table), E_FAIL);
  EXPECT_EQ(table.GetReferences().size(), 1u);
}

TEST(Reader, HugeIdentifiersAreStoredWhole) {
  // A cut at any length, as by a fixed buffer, would fail the comparison below.
  const std::string id(100000, 'x');
  XCADMappingTable table;
  ASSERT_EQ(Read(Doc(Ref(id, "T", true)), table), S_OK);
  EXPECT_EQ(table.GetReferences()[0].GetXCADID().Utf8(), id);
}

TEST(Reader, PlainAndEnvelopedTextsGiveTheSameTable) {
  const std::string json = Example("v12_assembly.json");
  ASSERT_FALSE(json.empty());
  VRNUnicodeString envelope;
  CaptureStdout([&] { XCADMappingParser::FormatMappingTable(VRNUnicodeString(json), envelope); });
  // A table in JSON starts with a brace, so the V shows that the text was really wrapped;
  // otherwise the comparison below could pass on two plain texts.
  ASSERT_EQ(envelope.Utf8()[0], 'V');
  XCADMappingTable plain, wrapped;
  ASSERT_EQ(Read(json, plain), S_OK);
  ASSERT_EQ(Read(envelope.Utf8(), wrapped), S_OK);
  EXPECT_EQ(Describe(plain), Describe(wrapped));
  // Describing a table must not change it: the second description has to equal the first.
  EXPECT_EQ(Describe(plain), Describe(plain));
  // The bundled envelope holds the same table.
  XCADMappingTable bundled;
  // A stored envelope tests the decoding on its own: a change made alike in the writer and the
  // reader would still pass the round trip above.
  ASSERT_EQ(Read(Example("v12_assembly.envelope.txt"), bundled), S_OK);
  EXPECT_EQ(Describe(bundled), Describe(plain));
}

TEST(Reader, DamagedEnvelopeReachesTheLoaderAsItsPayload) {
  XCADMappingTable table;
  Lines lines;
  // The envelope announces 845 bytes, but its payload does not decompress, which gives the two
  // lines. The payload then goes to the JSON loader, which refuses it without a line of its own,
  // so the input line is not reached.
  EXPECT_EQ(Read("V12:845:QUJDREVGR0g=", table, &lines), E_FAIL);
  EXPECT_EQ(lines, (Lines{"DECOMPRESSION", "VRNZ_E_BADDATA"}));
}

TEST(Reader, MandatoryRecordIsJudgedInKeyOrder) {
  // xCADId is entered first and yet reported last: the lines follow the order of the keys, not
  // that of entry, which is what makes the logs in the failure table predictable. TesmoId holds
  // S_OK and gets no line.
  XCADMappingParser::MandatoryRecord record;
  record[VRNUnicodeString("xCADId")] = E_FAIL;
  record[VRNUnicodeString("TesmoId")] = S_OK;
  record[VRNUnicodeString("IsLocal")] = E_FAIL;
  // It starts as true, so a false below can only come from the call.
  bool all = true;
  const Lines lines = LogLines(
      CaptureStdout([&] { all = XCADMappingParserTestPeer::GotAllMandatoryAttrs(record); }));
  EXPECT_FALSE(all);
  EXPECT_EQ(lines, (Lines{std::string(kMissing) + "IsLocal", std::string(kMissing) + "xCADId"}));
  // With nothing recorded, nothing is missing.
  EXPECT_TRUE(XCADMappingParserTestPeer::GotAllMandatoryAttrs({}));
}

TEST(Reader, PrivateOperationsOnTheJsonModel) {
  VRNOmxJsonObject node;
  // ParseInstV11 works from the node's Instances, so the node can do without the keys of a
  // reference.
  ASSERT_EQ(node.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(
                Json("{'Instances':[{'xCADId':'I2','TesmoId':'T2','RefId':'R','IsLocal':true,"
                     "'XCADSynchroStamp':'V3:QUJD'},{'xCADId':'I1','TesmoId':'T3','RefId':'R',"
                     "'IsLocal':true,'XCADSynchroStamp':'V3:QUJD'}]}")))),
            S_OK);
  // The reference already holds I1: the second instance read is refused, the first stays.
  XCADMappingReference reference;
  ASSERT_EQ(reference.AddInstance(XCADMappingInstance(
                VRNUnicodeString("I1"), VRNUnicodeString("T1"), VRNUnicodeString("V3:QUJD"),
                VRNUnicodeString("R"), VRNUnicodeString("null"), true)),
            S_OK);
  // I2 is accepted before the clash, so the count is the held I1 plus I2. The TesmoIds T1 and T3
  // differ: it is the xCADId that clashes.
  EXPECT_EQ(XCADMappingParserTestPeer::ParseInstV11(node, reference), E_FAIL);
  EXPECT_EQ(reference.GetInstances().size(), 2u);

  VRNOmxJsonObject document;
  ASSERT_EQ(document.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(Doc(Ref("A", "TA", true))))),
            S_OK);
  XCADMappingTable table;
  // ParseMappingTable starts from a loaded document and logs the dump alone; the input line
  // belongs to the entry that receives the text.
  const Lines lines = LogLines(CaptureStdout(
      [&] { EXPECT_EQ(XCADMappingParserTestPeer::ParseMappingTable(document, table), S_OK); }));
  EXPECT_EQ(lines, (Lines{kDump}));
  EXPECT_EQ(table.GetReferences().size(), 1u);

  VRNUnicodeString stamp;
  VRNOmxJsonObject stamped;
  ASSERT_EQ(stamped.LoadFromString(
                VRNOmxUTF8String(VRNUnicodeString(Json("{'XCADSynchroStamp':'V3:QUJD'}")))),
            S_OK);
  // The version is the return value and the bare stamp comes back in the second argument. CEStamp
  // and IsSetXSS may be absent.
  EXPECT_EQ(XCADMappingParserTestPeer::GetStamp(stamped, stamp), 3);
  EXPECT_EQ(stamp.Utf8(), "QUJD");
}

}  // namespace
}  // namespace xcad::test
