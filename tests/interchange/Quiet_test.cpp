// With the logger off: the parser writes nothing, and the stream reader (which reads the usual
// texts without building their document) gives exactly what the document reader gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "MappingReaderInternal.h"
#include "TestSupport.h"
#include "XCADMappingParser.h"
#include "XCADPrivateAccess.h"

namespace xcad::test {
namespace {

TEST(Quiet, ReadingAndWritingLogNothing) {
  for (const char* name :
       {"v6_assembly.json", "v8_assembly.json", "v12_assembly.json", "v12_assembly.envelope.txt"}) {
    XCADMappingTable table;
    std::string written;
    const std::string out = CaptureStdout([&] {
      EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(Example(name)),
                                                           VRNBaseUnknown(), table),
                S_OK)
          << name;
      written = XCADMappingParser::TranslateToString(table).Utf8();
      XCADMappingTable bad;
      XCADMappingParser::TranslateToMappingTable(VRNUnicodeString("V12:10:QUJD"), VRNBaseUnknown(),
                                                 bad);
      XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(Json("{'version':12}")),
                                                 VRNBaseUnknown(), bad);
    });
    EXPECT_EQ(out, "") << name;
    XCADMappingTable back;
    ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(written),
                                                         VRNBaseUnknown(), back),
              S_OK);
    EXPECT_EQ(Describe(back), Describe(table)) << name;
  }
}

const std::string kStamp = "'XCADSynchroStamp':'V3:QUJD'";

std::string Ref(const std::string& id, const std::string& tesmo, bool local,
                const std::string& extra = "") {
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo +
         "','IsLocal':" + (local ? "true" : "false") + "," + kStamp + extra + "}";
}

std::string Inst(const std::string& id, const std::string& tesmo, const std::string& extra = "") {
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo + "','RefId':'R','IsLocal':true," + kStamp +
         extra + "}";
}

std::string Doc(const std::string& references, int version = 12) {
  return Json("{'version':" + std::to_string(version) + ",'References':[" + references + "]}");
}

// A text with a NUL byte after the document.
constexpr char kWithNul[] = "{\"version\":12,\"References\":[]}\0";

// Texts of every kind the reader meets, the usual and the odd ones.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {
      Doc(""),
      Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", true)),
      Doc(Ref("A", "TA", false) + "," + Ref("A", "TB", true)),
      Doc(Ref("A", "TA", true) + "," + Ref("B", "TA", true)),
      Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", false)),
      Doc(Ref("A", "", true) + "," + Ref("B", "", true)),
      Doc(Ref("A", "TA", true) + ",3," + Ref("B", "TB", true)),
      Doc(Ref("A", "TA", true) + ",[]"),
      Doc("{'TesmoId':'T','IsLocal':true}"),
      Doc("{'xCADId':1,'TesmoId':null,'IsLocal':'true','XCADSynchroStamp':[]}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'','CEStamp':''}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'','CEStamp':'c'}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'QUJD','IsSetXSS':true}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'V12:QUJD'}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'V0XSS:QUJD'}"),
      // Duplicate members: the first one counts.
      Doc("{'xCADId':'A','xCADId':'B','TesmoId':'T','TesmoId':5,'IsLocal':true,'IsLocal':false," +
          kStamp + ",'CustomData':'x','CustomData':'y'}"),
      // Instances before the reference's own members, nested unknown members everywhere.
      Doc("{'Instances':[" + Inst("I1", "T1", ",'u':{'a':[1,{'b':null}]}") + "," +
          Inst("I2", "T2") + "],'x':[[]],'xCADId':'A','TesmoId':'TA','IsLocal':true," + kStamp +
          "}"),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I1", "T1") + "," + Inst("I2", "T1") + "]")),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I1", "T1") + ",7]")),
      Doc(Ref("A", "TA", true, ",'Instances':{}")),
      Doc(Ref("A", "TA", true, ",'Instances':'x'")),
      Doc(Ref("A", "TA", true, ",'Instances':[],'Instances':[" + Inst("I", "T") + "]")),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I", "T") + "],'Instances':7")),
      Doc(Ref("A", "TA", true,
              ",'Instances':[{'xCADId':'I','TesmoId':'T','IsLocal':true,'RefId':'R'}]")),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'Instances':[" + Inst("I", "T") + "]}"),
      Doc(Ref("A", "TA", true) + "," + Ref("B", "TB", true), 11),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c'}", 8),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c'}", 7),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c','Instances':9}", 7),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'Q'}", 9),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'Q','IsSetXSS':false,"
          "'Instances':[" +
              Inst("I", "T") + "]}",
          10),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'Q','IsSetXSS':false,"
          "'Instances':[" +
              Inst("I", "T", ",'IsSetXSS':true") + "]}",
          10),
      Doc("", 5),
      Doc("", 13),
      Doc(Ref("A", "TA", true), 6),
      // Layouts the stream reader leaves to the document reader.
      Json("{'References':[" + Ref("A", "TA", true) + "],'version':12}"),
      Json("{'version':12,'version':11,'References':[" + Ref("A", "TA", true) + "]}"),
      Json("{'version':'12','References':[]}"),
      Json("{'version':12.0,'References':[]}"),
      Json("{'version':12}"),
      Json("{'version':12,'References':{}}"),
      Json("{'version':12,'References':[],'References':[" + Ref("A", "TA", true) + "]}"),
      Json("{'version':12,'x':1e999,'References':[]}"),
      // Handed back once strings were read in place: the document reader gets the text intact.
      Json("{'version':12,'References':[" + Ref("A", "TA", false) + "," + Ref("B", "TB", true) +
           "],'n':1.5}"),
      Json("{'version':12,'References':[" + Ref("A", "TA", false) + "],'n':[0.5,{'m':1e5}]}"),
      Json("{'version':12,'x':12345678901234567890123,'References':[]}"),
      Json("{'version':12,'x':'\\ud800','References':[]}"),
      Json("{'version':12,'x':'\\u00e9\\ud83d\\udd29','References':[" + Ref("\\u00e9", "T", true) +
           "]}"),
      Json("{'version':12,'References':[" + Ref("A\\\"\\\\\\n", "T\\u0000x", true) + "]}"),
      "{}",
      "[]",
      "\"text\"",
      "",
      "not json",
      Doc(Ref("A", "TA", true)).substr(0, 40),
      Doc(Ref("A", "TA", true)) + " x",
      std::string(2000, '[') + std::string(2000, ']'),
      Json("{'version':12,'References':[],'deep':") + std::string(1200, '[') +
          std::string(1200, ']') + "}",
      "{\"version\":12,\"References\":[],\"x\":\"\xC3\x28\"}",
      std::string(kWithNul, sizeof kWithNul - 1),
  };
  for (int version = 6; version <= 12; ++version) {
    texts.push_back(Example("v" + std::to_string(version) + "_assembly.json"));
  }
  texts.push_back(Example("v12_assembly.envelope.txt"));
  return texts;
}

struct Outcome {
  HRESULT status;
  std::string content;
  int version;
};

Outcome ReadInto(const std::string& text, bool may_stream, bool prefilled) {
  XCADMappingTable table;
  if (prefilled) {
    XCADMappingReference held(VRNUnicodeString("A"), VRNUnicodeString("T-held"),
                              VRNUnicodeString("V3:QUJD"), VRNUnicodeString("null"), false);
    table.AddReference(held);
  }
  const HRESULT status =
      xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), table, may_stream);
  return {status, Describe(table), XCADPrivateAccess::GetPrivate(table)->GetVersion()};
}

TEST(Quiet, StreamAndDocumentReadersAgree) {
  for (const std::string& text : Texts()) {
    for (const bool prefilled : {false, true}) {
      const Outcome stream = ReadInto(text, true, prefilled);
      const Outcome document = ReadInto(text, false, prefilled);
      EXPECT_EQ(stream.status, document.status) << text;
      EXPECT_EQ(stream.content, document.content) << text;
      EXPECT_EQ(stream.version, document.version) << text;
    }
  }
}

}  // namespace
}  // namespace xcad::test
