// With the logger off: the parser writes nothing, and reading while the text is parsed (the
// usual texts, without building their document) gives exactly what reading through the
// text's document gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "MappingIdIndexInternal.h"
#include "MappingReaderInternal.h"
#include "TestSupport.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADPrivateAccess.h"

namespace xcad::test {
namespace {

class Quiet : public ::testing::Test {
 protected:
  const ScopedSwitches switches_{{"ActivateXCADLogger", nullptr}};
};

TEST_F(Quiet, ReadingAndWritingLogNothing) {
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

TEST_F(Quiet, StreamAndDocumentReadersAgree) {
  for (const std::string& text : ReaderTexts()) {
    for (const bool prefilled : {false, true}) {
      const Outcome stream = ReadInto(text, true, prefilled);
      const Outcome document = ReadInto(text, false, prefilled);
      EXPECT_EQ(stream.status, document.status) << text;
      EXPECT_EQ(stream.content, document.content) << text;
      EXPECT_EQ(stream.version, document.version) << text;
    }
  }
}

// Texts whose escapes, raw NUL bytes or bytes past ASCII decide how the parse may treat them:
// a text parsed in place and handed back to the document reader must come back as it was, and
// escaped surrogates are the document loader's to refuse.
TEST_F(Quiet, StreamAndDocumentReadersAgreeOnEscapesAndOddBytes) {
  const std::string reference =
      "{'xCADId':'A\\u00e9\\\"q','TesmoId':'T','IsLocal':false,'XCADSynchroStamp':'V3:S'}";
  const std::string texts[] = {
      // version 6 is handed back after the parse has begun
      Json("{'version':6,'References':{'R\\\"1':{'TesmoId':'T\\\\x','XCADSynchroStamp':'V3:S'}}}"),
      Json("{'version':12,'References':[" + reference + "]}"),
      Json("{'version':12,'References':[{'xCADId':'\\udc00','TesmoId':'T','IsLocal':false,"
           "'XCADSynchroStamp':'V3:S'}]}"),
      // a number that only the document loader reads, after an escaped string
      Json("{'version':12,'References':[{'xCADId':'A\\\"q','TesmoId':'T','IsLocal':false,"
           "'XCADSynchroStamp':'V3:S','Extra':1.5}]}"),
      Json("{'version':12,'References':[{'xCADId':'caf\xc3\xa9','TesmoId':'T','IsLocal':false,"
           "'XCADSynchroStamp':'V3:S'}]}"),
      Json("{'version':12,'References':[{'xCADId':'bad\xff','TesmoId':'T','IsLocal':false,"
           "'XCADSynchroStamp':'V3:S'}]}"),
      std::string("{\"version\":12,\"References\":[{\"xCADId\":\"n\0l\",\"TesmoId\":\"T\","
                  "\"IsLocal\":false,\"XCADSynchroStamp\":\"V3:S\"}]}",
                  102),
  };
  for (const std::string& text : texts) {
    const Outcome stream = ReadInto(text, true, false);
    const Outcome document = ReadInto(text, false, false);
    EXPECT_EQ(stream.status, document.status) << text;
    EXPECT_EQ(stream.content, document.content) << text;
  }
}

// A reference's instance list is checked for duplicates whatever its length: short lists are
// walked and long ones indexed, and a repeat is refused on both sides of the switch, by both
// ways of reading.
TEST_F(Quiet, DuplicateInstancesOfLongAndShortLists) {
  auto text = [](int count, int repeat_of, int repeat_at) {
    std::string out =
        "{\"version\":12,\"References\":[{\"xCADId\":\"r\",\"TesmoId\":\"R\","
        "\"IsLocal\":false,\"XCADSynchroStamp\":\"V3:S\",\"Instances\":[";
    for (int i = 0; i < count; ++i) {
      const int id = i == repeat_at ? repeat_of : i;
      if (i != 0) out += ',';
      out += "{\"xCADId\":\"x" + std::to_string(i) + "\",\"TesmoId\":\"t" + std::to_string(id) +
             "\",\"RefId\":\"r\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:S\"}";
    }
    return out + "]}]}";
  };
  const struct {
    int count, repeat_of, repeat_at;
    HRESULT status;
  } cases[] = {
      {40, -1, -1, S_OK},
      {40, 3, 10, E_FAIL},
      {40, 3, 15, E_FAIL},
      {40, 3, 16, E_FAIL},
      {40, 20, 39, E_FAIL},
      {16, 0, 15, E_FAIL},
      // Past several growths of the index.
      {5000, -1, -1, S_OK},
      {5000, 7, 4999, E_FAIL},
      {5000, 4000, 4500, E_FAIL},
  };
  for (const auto& c : cases) {
    for (const bool stream : {true, false}) {
      XCADMappingTable table;
      const HRESULT status =
          xcad::interchange::ReadText(VRNUnicodeString(text(c.count, c.repeat_of, c.repeat_at)),
                                      VRNBaseUnknown(), table, stream);
      EXPECT_EQ(status, c.status) << c.count << " " << c.repeat_at << " " << stream;
      if (c.status == S_OK) {
        ASSERT_EQ(table.GetReferences().size(), 1u);
        EXPECT_EQ(table.GetReferences()[0].GetInstances().size(),
                  static_cast<std::size_t>(c.count));
      } else {
        EXPECT_TRUE(table.GetReferences().empty());
      }
    }
  }
}

// Of repeated identifier members, the first is the element's identifier, the one its duplicate
// check judges; and each reference's long instance list is checked on its own, from its first
// indexed instance on.
TEST_F(Quiet, DuplicateChecksTakeTheFirstIdentifierOfEachElement) {
  const std::string tail = ",'IsLocal':true,'XCADSynchroStamp':'V3:S'}";
  const std::string first = "{'xCADId':'A','xCADId':'B','TesmoId':'T1'" + tail;
  auto reference = [&](const std::string& name, int count, int repeat_at,
                       const std::string& repeat) {
    std::string out = "{'xCADId':'" + name + "','TesmoId':'T" + name +
                      "','IsLocal':true,'XCADSynchroStamp':'V3:S','Instances':[";
    for (int i = 0; i < count; ++i) {
      if (i != 0) out += ',';
      out += "{" + (i == repeat_at ? repeat : "'xCADId':'" + name + std::to_string(i) + "'") +
             ",'TesmoId':'t" + name + std::to_string(i) + "','RefId':'" + name + "'" + tail;
    }
    return out + "]}";
  };
  const struct {
    std::string references;
    HRESULT status;
  } cases[] = {
      {first + ",{'xCADId':'A','TesmoId':'T2'" + tail, E_FAIL},
      {first + ",{'xCADId':'B','TesmoId':'T2'" + tail, S_OK},
      // Instance 18 of an indexed list: named a3 (in use) first, or a18 first.
      {reference("a", 20, 18, "'xCADId':'a3','xCADId':'a18'"), E_FAIL},
      {reference("a", 20, 18, "'xCADId':'a18','xCADId':'a3'"), S_OK},
      // The second list repeats, in instance 20, the identifier of its instance 16.
      {reference("a", 20, -1, "") + "," + reference("b", 21, 20, "'xCADId':'b16'"), E_FAIL},
      {reference("a", 20, -1, "") + "," + reference("b", 21, -1, ""), S_OK},
  };
  for (const auto& c : cases) {
    for (const bool stream : {true, false}) {
      XCADMappingTable table;
      const std::string text = Json("{'version':12,'References':[" + c.references + "]}");
      EXPECT_EQ(
          xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), table, stream),
          c.status)
          << text << " " << stream;
    }
  }
}

// The duplicate checks place an identifier by its hash: every byte of it, at every length, must
// change the hash, and so must its length (a text and the same text with a NUL byte more).
TEST(IdentifierHash, EveryByteAndTheLengthCount) {
  for (std::size_t size = 0; size <= 40; ++size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
    const std::uint64_t hash = xcad::interchange::HashText(text);
    for (std::size_t at = 0; at < size; ++at) {
      for (const int flip : {0x01, 0x80}) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ flip);
        EXPECT_NE(xcad::interchange::HashText(changed), hash) << size << " " << at << " " << flip;
      }
    }
    EXPECT_NE(xcad::interchange::HashText(text + '\0'), hash) << size;
    EXPECT_NE(xcad::interchange::HashText(std::string(size, 'a')),
              xcad::interchange::HashText(std::string(size + 1, 'a')))
        << size;
  }
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

struct Received {
  std::vector<std::string> lines;
};

void Keep(void* context, const VRNUnicodeString& label, const VRNUnicodeString& message) {
  static_cast<Received*>(context)->lines.push_back(label.Utf8() + "|" + message.Utf8());
}

TEST_F(Quiet, SinkReceivesTheLinesOfAFailingRead) {
  const std::string text =
      Json("{'version':12,'References':[{'xCADId':'A','IsLocal':true,'XCADSynchroStamp':'V3:Q'}]}");
  Received received;
  XCADLogger::SetSink(&Keep, &received);
  XCADMappingTable table;
  HRESULT status = S_OK;
  const std::string output = CaptureStdout([&] {
    status =
        XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(), table);
  });
  XCADLogger::SetSink(nullptr, nullptr);
  EXPECT_EQ(status, E_FAIL);
  EXPECT_EQ(output, "");
  ASSERT_EQ(received.lines.size(), 3u);
  EXPECT_EQ(received.lines[0].rfind("Input Mapping Table JSON String|{", 0), 0u);
  EXPECT_EQ(received.lines[1], "UNVALUATED MANDATORY FIELD|TesmoId");
  EXPECT_EQ(received.lines[2].rfind("MappingTable at the end of parsing|", 0), 0u);

  // Removed: the logger is off again, and nothing goes anywhere.
  XCADMappingTable again;
  EXPECT_EQ(CaptureStdout([&] {
              XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                         again);
            }),
            "");
  EXPECT_EQ(received.lines.size(), 3u);
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

void KeepWhole(void* context, const VRNUnicodeString& label, const VRNUnicodeString& message) {
  static_cast<std::vector<std::string>*>(context)->push_back(label.Utf8() + "|" + message.Utf8());
}

// The one pass writes the lines that the read through the document writes, whole: the input's
// indented text (written from the parse's events), the lines of refused elements in the same
// order, and the dump.
TEST_F(Quiet, OnePassWritesTheDocumentsLines) {
  std::vector<std::string> texts = ReaderTexts();
  texts.push_back(
      Json("{'version':12,'n':[-0,-12,18446744073709551616,1.5e-400,0.1,-1e5],"
           "'s':'\\u00e9\\t\\\"','References':[]}"));
  for (const std::string& text : texts) {
    std::vector<std::string> lines[2];
    for (const bool one_pass : {true, false}) {
      XCADLogger::SetSink(&KeepWhole, &lines[one_pass]);
      XCADMappingTable table;
      xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), table, one_pass);
      XCADLogger::SetSink(nullptr, nullptr);
    }
    EXPECT_EQ(lines[true], lines[false]) << text;
  }
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

// A sink of refusals only receives the lines that say why a read refused its text: not the
// indented input, not the dump, not the envelope's texts, nothing for what succeeds.
TEST_F(Quiet, SinkOfRefusalsOnly) {
  const std::string good = Json(
      "{'version':12,'References':[{'xCADId':'A','TesmoId':'T','IsLocal':true,"
      "'XCADSynchroStamp':'V3:Q'}]}");
  XCADMappingTable written;
  ASSERT_EQ(
      XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(good), VRNBaseUnknown(), written),
      S_OK);
  const std::string envelope = XCADMappingParser::TranslateToString(written).Utf8();
  const std::string payload = envelope.substr(envelope.find(':', 4) + 1);
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"accepted", good, {}},
      {"accepted envelope", envelope, {}},
      {"missing keys",
       Json("{'version':12,'References':[{'xCADId':'A','IsLocal':true}]}"),
       {"UNVALUATED MANDATORY FIELD|TesmoId", "UNVALUATED MANDATORY FIELD|XCADSynchroStamp"}},
      {"refused instances of version 7, version last",
       Json("{'References':[{'xCADId':'A','TesmoId':'T','IsLocal':true,'CEStamp':'c',"
            "'Instances':[{'xCADId':'I'}]}],'version':7}"),
       {"UNVALUATED MANDATORY FIELD|IsLocal", "UNVALUATED MANDATORY FIELD|RefId",
        "UNVALUATED MANDATORY FIELD|TesmoId", "|PROBLEM PARSING INSTANCES"}},
      {"version as text",
       Json("{'version':'12','References':[]}"),
       {"|CANNOT READ VERSION ON XCAD JSON"}},
      {"version 13",
       Json("{'version':13,'References':[]}"),
       {"|UNSUPPORTED VERSION ( version > 11 )"}},
      {"empty object", "{}", {"|XCAD JSON EMPTY OR INVALID"}},
      {"not JSON after a refused element",
       Json("{'version':12,'References':[{'xCADId':'A'}] x"),
       {}},
      {"envelope announcing too few bytes",
       "V12:10:" + payload,
       {"|DECOMPRESSION", "|VRNZ_E_INSUFFICIENTBUFFER"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    XCADLogger::SetSink(&KeepWhole, &lines, XCADLogLines::kRefusals);
    XCADMappingTable table;
    XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(c.text), VRNBaseUnknown(), table);
    XCADMappingParser::TranslateToString(table);
    XCADLogger::SetSink(nullptr, nullptr);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

}  // namespace
}  // namespace xcad::test
