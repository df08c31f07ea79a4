// With "RollBackMappingVersion" defined, tables are written as version 11.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "TestSupport.h"
#include "XCADMappingParser.h"

namespace xcad::test {
namespace {

TEST(RollBack, WritesVersionEleven) {
  const ScopedSwitches switches{{"RollBackMappingVersion", "1"}};
  XCADMappingTable empty;
  const std::string text = XCADMappingParser::TranslateToString(empty).Utf8();
  // With position 0, rfind matches at the start only, so this checks the prefix: the envelope
  // announces 11, like the JSON inside.
  EXPECT_EQ(text.rfind("V11:", 0), 0u);
  EXPECT_EQ(Unwrap(text), Json("{'version':11,'References':[]}"));

  XCADMappingTable table;
  ASSERT_EQ(Read(Example("v12_assembly.json"), table), S_OK);
  XCADMappingTable back;
  // The table came from a version 12 text; equal descriptions show that writing it as 11 loses
  // nothing Describe covers.
  ASSERT_EQ(Read(XCADMappingParser::TranslateToString(table).Utf8(), back), S_OK);
  EXPECT_EQ(Describe(back), Describe(table));
}

}  // namespace
}  // namespace xcad::test
