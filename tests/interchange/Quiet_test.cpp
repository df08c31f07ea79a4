// With the logger off, the parser writes nothing and gives the same results.
#include <gtest/gtest.h>

#include <string>

#include "InterchangeTestSupport.h"
#include "TestSupport.h"
#include "XCADMappingParser.h"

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

}  // namespace
}  // namespace xcad::test
