// With the logger off: the parser writes nothing, and reading while the text is parsed (the
// usual texts, without building their document) gives exactly what reading through the
// text's document gives.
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

}  // namespace
}  // namespace xcad::test
