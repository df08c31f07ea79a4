// The readers of versions 6 to 10 and the bundled examples of every version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "TestSupport.h"
#include "VRNOmxJsonObject.h"
#include "XCADMappingParser.h"
#include "XCADPrivateAccess.h"

namespace xcad::test {
namespace {

using Lines = std::vector<std::string>;

// These match the shortened forms that LogLines returns. The tables of cases below expect the
// input line first and the dump last even for refused texts, so the dump is logged on failure too.
const char kInput[] = "[Input Mapping Table JSON String]";
const char kDump[] = "[MappingTable at the end of parsing]";
// The field name follows with no space between, as in "[UNVALUATED MANDATORY FIELD]RefId".
const std::string kMissing = "[UNVALUATED MANDATORY FIELD]";

// Writes References as an array, the layout of version 7 onwards. Version 6 keeps an object there,
// so its tests spell their texts out.
std::string Doc(int version, const std::string& references) {
  return Json("{'version':" + std::to_string(version) + ",'References':[" + references + "]}");
}

// The references below each lack something that some version demands: here the synchro stamp, then
// both stamps, then IsSetXSS.
const std::string kCEOnlyRef = "{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'CES'}";
const std::string kNoStampRef = "{'xCADId':'A','TesmoId':'TA','IsLocal':true}";
const std::string kNoSetFlagRef =
    "{'xCADId':'A','TesmoId':'TA','IsLocal':true,"
    "'XCADSynchroStamp':'QUJD'}";

// The reference itself carries a synchro stamp and IsSetXSS, so it meets the demands of versions 7
// to 10 and only its instances decide the outcome.
std::string RefWithInstances(const std::string& instances, const std::string& extra = "") {
  return "{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'QUJD','IsSetXSS':false" +
         extra + ",'Instances':[" + instances + "]}";
}

// Complete for versions 7 to 9; version 10 refuses it for want of IsSetXSS, which
// kInstanceWithFlag adds.
const std::string kInstance =
    "{'xCADId':'I1','TesmoId':'TI1','RefId':'A','IsLocal':true,"
    "'XCADSynchroStamp':'SUkx'}";
const std::string kInstanceNoRefId =
    "{'xCADId':'I2','TesmoId':'TI2','IsLocal':true,"
    "'XCADSynchroStamp':'SUky'}";
const std::string kInstanceWithFlag =
    "{'xCADId':'I1','TesmoId':'TI1','RefId':'A','IsLocal':true,"
    "'XCADSynchroStamp':'SUkx','IsSetXSS':true}";

// One text with everything its read must produce. `lines` is the exact log in order, so an extra
// line fails as surely as a missing one, and `references` is the count left in the table after the
// read.
struct Case {
  const char* name;
  std::string text;
  HRESULT status;
  Lines lines;
  std::size_t references;
};

TEST(Legacy, MandatoryKeysByVersion) {
  // Cases come in pairs that hold the text steady and move the version, to pin where a rule
  // starts. A CE stamp alone passes in version 8 and fails in 11. IsSetXSS is demanded of
  // references in 9, but of instances only in 10. A reference with no stamp at all is refused in 7
  // and 8 without a line naming a field. One bad instance after a good one still costs the whole
  // reference, and version 7 alone adds the line about instances.
  const Case cases[] = {
      {"v8 CE stamp only", Doc(8, kCEOnlyRef), S_OK, {kInput, kDump}, 1},
      {"v11 CE stamp only",
       Doc(11, kCEOnlyRef),
       E_FAIL,
       {kInput, kMissing + "XCADSynchroStamp", kDump},
       0},
      {"v8 no stamp", Doc(8, kNoStampRef), E_FAIL, {kInput, kDump}, 0},
      {"v7 no stamp", Doc(7, kNoStampRef), E_FAIL, {kInput, kDump}, 0},
      {"v9 reference without IsSetXSS",
       Doc(9, kNoSetFlagRef),
       E_FAIL,
       {kInput, kMissing + "IsSetXSS", kDump},
       0},
      {"v9 instances need no IsSetXSS",
       Doc(9, RefWithInstances(kInstance)),
       S_OK,
       {kInput, kDump},
       1},
      {"v10 instance without IsSetXSS",
       Doc(10, RefWithInstances(kInstance)),
       E_FAIL,
       {kInput, kMissing + "IsSetXSS", kDump},
       0},
      {"v10 instance with IsSetXSS",
       Doc(10, RefWithInstances(kInstanceWithFlag)),
       S_OK,
       {kInput, kDump},
       1},
      {"v7 instance without RefId",
       Doc(7, RefWithInstances(kInstance + "," + kInstanceNoRefId)),
       E_FAIL,
       {kInput, kMissing + "RefId", "PROBLEM PARSING INSTANCES", kDump},
       0},
      {"v8 instance without RefId",
       Doc(8, RefWithInstances(kInstance + "," + kInstanceNoRefId)),
       E_FAIL,
       {kInput, kMissing + "RefId", kDump},
       0},
      {"v7 Instances not an array",
       Doc(7,
           "{'xCADId':'A','TesmoId':'TA','IsLocal':true,"
           "'CEStamp':'x','Instances':7}"),
       E_FAIL,
       {kInput, "PROBLEM PARSING INSTANCES", kDump},
       0},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps the reference count from including what an earlier case
    // stored.
    XCADMappingTable table;
    Lines lines;
    EXPECT_EQ(Read(c.text, table, &lines), c.status) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(table.GetReferences().size(), c.references) << c.name;
  }
}

// With no synchro stamp there is no version to take from it, so 0 is stored. The text has no
// CustomData either, and that reads back as the word null, not as an empty string.
TEST(Legacy, CEStampOnlyGivesVersionZero) {
  XCADMappingTable table;
  ASSERT_EQ(Read(Doc(8, kCEOnlyRef), table), S_OK);
  auto reference = XCADPrivateAccess::GetPrivate(table.GetReferences()[0]);
  EXPECT_EQ(reference->GetXSSVersion(), 0);
  EXPECT_EQ(reference->GetCustomData().Utf8(), "null");
}

// In version 6 the member's key, here R, is the reference's name. The fragment has no outer
// braces, so each case can add its own RefInstances beside it.
const std::string kV6Ref = "'References':{'R':{'TesmoId':'TR','XCADSynchroStamp':'QUJD'}}";

TEST(Legacy, VersionSixLayout) {
  // The version 6 layout holds at most one reference: two are refused, while none is accepted and
  // RefInstances is then not judged, even with a number in it. Instances a and b have different
  // names and stamps but share TesmoId T1, which is enough to refuse the text. In the instance
  // cases the reference is valid, yet the table must stay empty.
  const Case cases[] = {
      {"two references",
       Json("{'version':6,'References':{'R':{'TesmoId':'T','CEStamp':'x'},"
            "'S':{'TesmoId':'U','CEStamp':'x'}}}"),
       E_FAIL,
       {kInput, kDump},
       0},
      {"no reference",
       Json("{'version':6,'References':{},'RefInstances':{'x':1}}"),
       S_OK,
       {kInput, kDump},
       0},
      {"References an array", Json("{'version':6,'References':[]}"), E_FAIL, {kInput, kDump}, 0},
      {"empty name",
       Json("{'version':6,'References':{'':{'TesmoId':'T','CEStamp':'x'}}}"),
       E_FAIL,
       {kInput, kDump},
       0},
      {"no TesmoId",
       Json("{'version':6,'References':{'R':{'CEStamp':'x'}}}"),
       E_FAIL,
       {kInput, kMissing + "TesmoId", kDump},
       0},
      {"no stamp",
       Json("{'version':6,'References':{'R':{'TesmoId':'T'}}}"),
       E_FAIL,
       {kInput, kDump},
       0},
      {"repeated instance TesmoId",
       Json("{'version':6," + kV6Ref +
            ",'RefInstances':{'a':{'TesmoId':'T1','RefId':'R',"
            "'CEStamp':'x'},'b':{'TesmoId':'T1','RefId':'R','CEStamp':'y'}}}"),
       E_FAIL,
       {kInput, kDump},
       0},
      {"instance not an object",
       Json("{'version':6," + kV6Ref + ",'RefInstances':{'a':'text'}}"),
       E_FAIL,
       {kInput, kMissing + "RefId", kMissing + "TesmoId", kDump},
       0},
      {"RefInstances not an object",
       Json("{'version':6," + kV6Ref + ",'RefInstances':[]}"),
       E_FAIL,
       {kInput, kDump},
       0},
  };
  for (const Case& c : cases) {
    XCADMappingTable table;
    Lines lines;
    EXPECT_EQ(Read(c.text, table, &lines), c.status) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(table.GetReferences().size(), c.references) << c.name;
  }
}

TEST(Legacy, VersionSixIsWrittenBackAsTheCurrentVersion) {
  XCADMappingTable table;
  ASSERT_EQ(Read(Example("v6_assembly.json"), table), S_OK);
  // Shows that the table holds a reference, since two empty descriptions would also compare equal
  // further down.
  EXPECT_EQ(Describe(table).substr(0, 2), "R ");
  std::string text;
  CaptureStdout([&] { text = XCADMappingParser::TranslateToString(table).Utf8(); });
  const std::string json = Unwrap(text);
  // Comparing rfind at position 0 with 0 pins the start of the text, and with it the order of the
  // reference's members.
  EXPECT_EQ(json.rfind("{\"version\":12,\"References\":[{\"CustomData\":\"\",\"IsLocal\":false,"
                       "\"TesmoId\":\"PLM:prd:0001-A\",\"xCADId\":\"gearbox.asm\",",
                       0),
            0u)
      << json;
  EXPECT_NE(json.find("\"Instances\":[{\"xCADId\":\"housing.prt:1\""), std::string::npos);
  // Instances in ascending order of their names, each with IsLocal false and empty data.
  XCADMappingTable back;
  // Reads the written text as it came, envelope included, so unpacking is part of the round trip.
  // The descriptions can match although one table came from version 6 and the other from version
  // 12, because Describe omits the version.
  ASSERT_EQ(Read(text, back), S_OK);
  EXPECT_EQ(Describe(back), Describe(table));
  const auto& instances = back.GetReferences()[0].GetInstances();
  // An assertion that stops the test here protects the indexing below from a short list.
  ASSERT_EQ(instances.size(), 3u);
  EXPECT_EQ(instances[0].GetXCADID().Utf8(), "housing.prt:1");
  // The accented name comes last because é sorts after the ASCII letters by code; a dictionary
  // order would put it before housing.
  EXPECT_EQ(instances[2].GetXCADID().Utf8(), "écrou-M6.prt:1");
  EXPECT_FALSE(instances[2].GetIsLocal());
  EXPECT_EQ(instances[2].GetCustomData().Utf8(), "");
}

TEST(Legacy, EveryExampleReads) {
  for (int version = 6; version <= 12; ++version) {
    const std::string name = "v" + std::to_string(version) + "_assembly.json";
    XCADMappingTable table;
    Lines lines;
    EXPECT_EQ(Read(Example(name), table, &lines), S_OK) << name;
    // Only the two framing lines may appear, so a read that succeeds but logs a complaint fails
    // too.
    EXPECT_EQ(lines, (Lines{kInput, kDump})) << name;
    EXPECT_FALSE(table.GetReferences().empty()) << name;
    // The table keeps the version of the text it was read from, not the one that would be written.
    EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), version) << name;
  }
}

// Both private operations take the root object and find their member themselves; passing
// RefInstances or References directly would not match what they expect. The names are given as b
// then a and must come out with a first, so the ascending order comes from this step and not from
// the caller.
TEST(Legacy, PrivateVersionSixInstancesTakeTheWholeDocument) {
  VRNOmxJsonObject document;
  ASSERT_EQ(document.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(
                Json("{'RefInstances':{'b':{'TesmoId':'T2','RefId':'R','CEStamp':'x'},"
                     "'a':{'TesmoId':'T1','RefId':'R','CEStamp':'x'}}}")))),
            S_OK);
  XCADMappingReference reference;
  EXPECT_EQ(XCADMappingParserTestPeer::ParseRefInstV6(document, reference), S_OK);
  ASSERT_EQ(reference.GetInstances().size(), 2u);
  EXPECT_EQ(reference.GetInstances()[0].GetXCADID().Utf8(), "a");

  // Called directly, without the public entry point's version choice, the version 7 reader still
  // accepts a reference that has only a CE stamp.
  VRNOmxJsonObject v7;
  ASSERT_EQ(v7.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(Doc(7, kCEOnlyRef)))), S_OK);
  XCADMappingTable table;
  EXPECT_EQ(XCADMappingParserTestPeer::ParseRefV7(v7, table), S_OK);
  EXPECT_EQ(table.GetReferences().size(), 1u);
}

}  // namespace
}  // namespace xcad::test
