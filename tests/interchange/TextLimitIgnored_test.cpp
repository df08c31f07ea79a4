// A "XCAD_MAX_TEXT_BYTES" that is not a plain decimal number of bytes from 1 up is ignored: the
// limit stays the largest size an envelope can announce.
#include <gtest/gtest.h>

#include <cstdlib>

#include "InterchangeTestSupport.h"
#include "MappingEnvelopeInternal.h"
#include "XCADMappingParser.h"

namespace xcad::test {
namespace {

TEST(TextLimitIgnored, InvalidValuesKeepTheLargestSize) {
  ASSERT_NE(std::getenv("XCAD_MAX_TEXT_BYTES"), nullptr);
  EXPECT_EQ(xcad::interchange::MaxTextBytes(), 2147483647u);
  std::string json = "{\"version\":12,\"References\":[";
  for (int r = 0; r < 40; ++r) {
    if (r != 0) json += ',';
    json += "{\"xCADId\":\"part" + std::to_string(r) + "\",\"TesmoId\":\"plm" + std::to_string(r) +
            "\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:QUJDREVG\"}";
  }
  json += "]}";
  VRNUnicodeString envelope;
  ASSERT_GE(XCADMappingParser::FormatMappingTable(VRNUnicodeString(json.c_str()), envelope), 0);
  XCADMappingTable table;
  EXPECT_EQ(Read(envelope.Utf8(), table), S_OK);
  EXPECT_EQ(table.GetReferences().size(), 40u);
}

}  // namespace
}  // namespace xcad::test
