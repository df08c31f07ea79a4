// The writer: members, their order and escaping, the current version, and reading back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "TestSupport.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateReference.h"
#include "XCADPrivateAccess.h"

namespace xcad::test {
namespace {

using Lines = std::vector<std::string>;

VRNUnicodeString U(const std::string& text) { return VRNUnicodeString(text); }

XCADMappingReference Reference(const std::string& id, const std::string& tesmo,
                               const std::string& stamp, const std::string& custom, bool local) {
  return XCADMappingReference(U(id), U(tesmo), U(stamp), U(custom), local);
}

XCADMappingInstance Instance(const std::string& id, const std::string& tesmo,
                             const std::string& stamp, const std::string& ref,
                             const std::string& custom, bool local) {
  return XCADMappingInstance(U(id), U(tesmo), U(stamp), U(ref), U(custom), local);
}

std::string Write(XCADMappingTable& table, Lines* lines = nullptr) {
  std::string text;
  const std::string out =
      CaptureStdout([&] { text = XCADMappingParser::TranslateToString(table).Utf8(); });
  if (lines != nullptr) *lines = LogLines(out);
  return text;
}

TEST(Writer, EmptyTable) {
  XCADMappingTable table;
  Lines lines;
  const std::string text = Write(table, &lines);
  EXPECT_EQ(text.rfind("V12:", 0), 0u);
  EXPECT_EQ(Unwrap(text), Json("{'version':12,'References':[]}"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "[JSON generated from MappingTable]");
  EXPECT_EQ(lines[1].rfind("UNCOMPRESSED SIZE IS: ", 0), 0u);
  EXPECT_EQ(lines[3], "COMPRESSED STRING:");
  EXPECT_EQ(lines[4], text);
}

TEST(Writer, MembersInTheWritersOrder) {
  XCADMappingTable table;
  XCADMappingReference root = Reference("R", "TR", "V3:QUJDREVG", "null", false);
  ASSERT_EQ(root.AddInstance(Instance("I", "TI", "", "", "", true)), S_OK);
  ASSERT_EQ(root.AddInstance(Instance("", "TJ", "V0XSS:SUky", "R", "data", false)), S_OK);
  ASSERT_EQ(table.AddReference(root), S_OK);
  XCADMappingReference local = Reference("", "", "QUJD", "", true);
  XCADPrivateAccess::GetPrivate(local)->SetXSSVersion(0);
  ASSERT_EQ(table.AddReference(local), S_OK);
  XCADMappingReference unstamped = Reference("U", "TU", "", "x", true);
  ASSERT_EQ(table.AddReference(unstamped), S_OK);

  EXPECT_EQ(Unwrap(Write(table)),
            Json("{'version':12,'References':["
                 "{'IsLocal':false,'TesmoId':'TR','xCADId':'R','XCADSynchroStamp':'V3:QUJDREVG',"
                 "'Instances':[{'xCADId':'I','TesmoId':'TI','IsLocal':true,'RefId':'',"
                 "'CustomData':'','XCADSynchroStamp':'V3:'},{'xCADId':'','TesmoId':'TJ',"
                 "'IsLocal':false,'RefId':'R','CustomData':'data','XCADSynchroStamp':'V0:SUky'}]},"
                 "{'CustomData':'','IsLocal':true,'TesmoId':'','xCADId':'',"
                 "'XCADSynchroStamp':'V0:QUJD'},"
                 "{'CustomData':'x','IsLocal':true,'TesmoId':'TU','xCADId':'U',"
                 "'XCADSynchroStamp':'V3:'}]}"));
}

// Stamps that ordinary input leaves empty or odd: what the writer writes for a table the reader
// accepted reads back to the same table.
TEST(Writer, TablesWithEmptyOrOddStampsReadBack) {
  const struct {
    const char* name;
    std::string members;  // the stamp keys of the reference and of its instance
  } cases[] = {
      {"prefix only", "'XCADSynchroStamp':'V3:'"},
      {"CE-derived prefix only", "'XCADSynchroStamp':'V0XSS:'"},
      {"version 9, prefix only", "'XCADSynchroStamp':'V9:'"},
      {"escaped NUL, unversioned", "'XCADSynchroStamp':'QU\\u0000JD'"},
      {"escaped NUL after a prefix", "'XCADSynchroStamp':'V2:QU\\u0000JD'"},
      {"unversioned, set flag", "'XCADSynchroStamp':'QUJD','IsSetXSS':true"},
      {"CE stamp only", "'XCADSynchroStamp':'','CEStamp':'CESv1(x\\'0102\\')'"},
  };
  for (const auto& c : cases) {
    const std::string text = Json(
        "{'version':12,'References':[{'xCADId':'A','TesmoId':'TA','IsLocal':false," + c.members +
        ",'Instances':[{'xCADId':'I','TesmoId':'TI','RefId':'A','IsLocal':true," + c.members +
        "}]},{'xCADId':'B','TesmoId':'TB','IsLocal':true,'XCADSynchroStamp':'','CEStamp':'x'}]}");
    XCADMappingTable table;
    ASSERT_EQ(Read(text, table), S_OK) << c.name;
    XCADMappingTable back;
    ASSERT_EQ(Read(Write(table), back), S_OK) << c.name;
    EXPECT_EQ(Describe(back), Describe(table)) << c.name;
  }

  // A CE derivation that failed leaves an empty stamp of version 0.
  XCADMappingTable table;
  XCADMappingReference failed = Reference("C", "TC", "", "null", true);
  XCADPrivateAccess::GetPrivate(failed)->SetXSSVersion(0);
  XCADMappingInstance failed_instance = Instance("CI", "TCI", "", "C", "null", true);
  XCADPrivateAccess::GetPrivate(failed_instance)->SetXSSVersion(0);
  ASSERT_EQ(failed.AddInstance(failed_instance), S_OK);
  ASSERT_EQ(table.AddReference(failed), S_OK);
  XCADMappingTable back;
  ASSERT_EQ(Read(Write(table), back), S_OK);
  EXPECT_EQ(Describe(back), Describe(table));
}

// The same members put into the JSON model in the writer's order.
std::string ModelText(XCADMappingTable& table) {
  VRNOmxJsonObject root;
  root.PutInteger("version", 12);
  VRNOmxJsonArray references;
  for (XCADMappingReference& reference : table.GetReferences()) {
    auto object = XCADPrivateAccess::GetPrivate(reference);
    VRNOmxJsonObject node;
    if (object->GetCustomData() != "null") node.PutString("CustomData", object->GetCustomData());
    node.PutBoolean("IsLocal", object->GetIsLocal());
    node.PutString("TesmoId", object->GetTesmoID());
    node.PutString("xCADId", object->GetXCADID());
    node.PutString("XCADSynchroStamp", U("V" + std::to_string(object->GetXSSVersion()) + ":" +
                                         object->GetXSStamp().Utf8()));
    VRNOmxJsonArray instances;
    for (XCADMappingInstance& instance : reference.GetInstances()) {
      auto item = XCADPrivateAccess::GetPrivate(instance);
      VRNOmxJsonObject child;
      child.PutString("xCADId", item->GetXCADID());
      child.PutString("TesmoId", item->GetTesmoID());
      child.PutBoolean("IsLocal", item->GetIsLocal());
      child.PutString("RefId", item->GetRefID());
      if (item->GetCustomData() != "null") child.PutString("CustomData", item->GetCustomData());
      child.PutString("XCADSynchroStamp", U("V" + std::to_string(item->GetXSSVersion()) + ":" +
                                            item->GetXSStamp().Utf8()));
      instances.PutJsonObject(child);
    }
    if (instances.Length() > 0) node.PutJsonArray("Instances", instances);
    references.PutJsonObject(node);
  }
  root.PutJsonArray("References", references);
  return root.ToString().Utf8();
}

TEST(Writer, SameTextAsTheJsonModelForAwkwardStrings) {
  std::string controls;
  for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
  const std::string awkward[] = {
      "quote \" and backslash \\ and slash /", controls + "\x7F",
      std::string("nul \0 inside", 12),        "accents éàü, 螺母, emoji \xF0\x9F\x94\xA9",
      "bad utf-8 \xC3\x28 and \xFF end",       "",
  };
  XCADMappingTable table;
  int n = 0;
  for (const std::string& text : awkward) {
    const std::string id = std::to_string(n++);
    XCADMappingReference reference = Reference(text + id, "T" + text + id, "QUJD", text, true);
    ASSERT_EQ(reference.AddInstance(Instance("i" + text, "t" + text, "SUkx", text, text, true)),
              S_OK);
    ASSERT_EQ(table.AddReference(reference), S_OK);
  }
  EXPECT_EQ(Unwrap(Write(table)), ModelText(table));
}

// Texts of escapes only grow six times when written, far past the room made for the text up
// front; an invalid byte is repaired wherever it stands in a word, stamps included.
TEST(Writer, SameTextAsTheJsonModelWhenEscapesOutgrowTheText) {
  const std::string controls(3000, '\x01');
  const std::string quotes(250, '"');
  XCADMappingTable table;
  for (int n = 0; n < 20; ++n) {
    std::string bad = "abcdefghijklmnopq";
    bad[n % bad.size()] = '\xFF';
    const std::string id = std::to_string(n);
    XCADMappingReference reference =
        Reference("r" + id + controls, "T" + id + bad, "QUJD" + bad, quotes, true);
    ASSERT_EQ(reference.AddInstance(Instance("i" + id + bad, "t" + id + controls, bad + "SUkx",
                                             controls + bad, bad, true)),
              S_OK);
    ASSERT_EQ(table.AddReference(reference), S_OK);
  }
  EXPECT_EQ(Unwrap(Write(table)), ModelText(table));
}

// The escapes as the format spells them, written out by hand: the comparisons with the JSON
// model above share its escaper and cannot see a wrong escape. The stamp of control bytes
// needs six times the room made for it up front.
TEST(Writer, EscapesAsTheFormatSpellsThem) {
  const std::string custom = "\x01\x1f\"\\\b\t\n\f\r/\x7f\xC3\xA9";
  XCADMappingTable table;
  XCADMappingReference reference =
      Reference("r", "t", "QUJD" + std::string(400, '\x02'), custom, true);
  ASSERT_EQ(table.AddReference(reference), S_OK);
  const std::string json = Unwrap(Write(table));
  EXPECT_NE(json.find(R"("CustomData":"\u0001\u001f\"\\\b\t\n\f\r/)"
                      "\x7f\xC3\xA9\""),
            std::string::npos)
      << json;
  std::string stamp;
  for (int i = 0; i < 400; ++i) stamp += R"(\u0002)";
  EXPECT_NE(json.find("QUJD" + stamp + "\""), std::string::npos) << json;
}

TEST(Writer, RoundTripKeepsEveryField) {
  XCADMappingTable table;
  ASSERT_EQ(Read(Example("v12_assembly.json"), table), S_OK);
  XCADMappingReference extra = Reference("Z", "TZ", "V7:QUJD", "{\"k\":\"v\\n\"}", true);
  ASSERT_EQ(extra.AddInstance(Instance("zi", "tzi", "V1:SUkx", "Z", "null", false)), S_OK);
  ASSERT_EQ(table.AddReference(extra), S_OK);
  XCADMappingTable back;
  ASSERT_EQ(Read(Write(table), back), S_OK);
  EXPECT_EQ(Describe(back), Describe(table));
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(back)->GetVersion(), 12);
}

// A table of about a megabyte: hundreds of references, instance lists past the size at which
// their identifiers are indexed, and one entry longer than the pieces in which a text is
// compressed as it is written.
void FillLongTable(XCADMappingTable& table) {
  for (int r = 0; r < 300; ++r) {
    const std::string id = "R" + std::to_string(r);
    XCADMappingReference reference = Reference(id, "T" + id, "V3:QUJD", "null", r != 0);
    for (int i = 0; i < r % 50; ++i) {
      const std::string instance = id + "/" + std::to_string(i);
      ASSERT_EQ(reference.AddInstance(
                    Instance(instance, "T" + instance, "V1:SUkx", id, "data" + instance, i % 2)),
                S_OK);
    }
    ASSERT_EQ(table.AddReference(reference), S_OK);
  }
  XCADMappingReference long_one =
      Reference("long", "Tlong", "V3:QUJD", std::string(600000, 'x'), true);
  ASSERT_EQ(table.AddReference(long_one), S_OK);
}

// Lists that grow while they are read read back whole and in order, plain and enveloped.
TEST(Writer, LongListsReadBackWhole) {
  XCADMappingTable table;
  FillLongTable(table);
  const std::string envelope = Write(table);
  for (const std::string& text : {envelope, Unwrap(envelope)}) {
    XCADMappingTable back;
    ASSERT_EQ(Read(text, back), S_OK);
    EXPECT_EQ(Describe(back), Describe(table));
  }
}

// Without a logger, a text is compressed piece by piece as it is written; with one, it is
// written whole first (it is logged). Both envelopes hold the same text.
TEST(Writer, TextCompressedAsItIsWrittenIsTheWholeText) {
  XCADMappingTable table;
  FillLongTable(table);
  const std::string whole = Write(table);
  // Level 7 is written whole on the hosts whose compressor of that level takes whole buffers.
  for (const char* level : {static_cast<const char*>(nullptr), "7"}) {
    std::string pieces;
    {
      const ScopedSwitches quiet{{"ActivateXCADLogger", nullptr},
                                 {"XCAD_COMPRESSION_LEVEL", level}};
      pieces = Write(table);
    }
    ASSERT_EQ(pieces.rfind("V12:", 0), 0u);
    EXPECT_EQ(pieces.substr(0, pieces.find(':', 4)), whole.substr(0, whole.find(':', 4)));
    EXPECT_EQ(Unwrap(pieces), Unwrap(whole));
  }
}

TEST(Writer, OlderTablesAreWrittenInTheCurrentVersion) {
  XCADMappingTable table;
  ASSERT_EQ(Read(Example("v8_assembly.json"), table), S_OK);
  const std::string json = Unwrap(Write(table));
  EXPECT_EQ(json.rfind("{\"version\":12,", 0), 0u);
  XCADMappingTable back;
  ASSERT_EQ(Read(json, back), S_OK);
  EXPECT_EQ(Describe(back), Describe(table));
}

TEST(Writer, FormatMappingTableRefusesVersionSix) {
  VRNUnicodeString output;
  HRESULT status = S_OK;
  CaptureStdout([&] {
    status = XCADMappingParser::FormatMappingTable(U(Example("v6_assembly.json")), output);
  });
  EXPECT_EQ(status, E_FAIL);
}

}  // namespace
}  // namespace xcad::test
