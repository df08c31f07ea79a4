/*
 * Checks how a logical identifier passes between its simple and general forms, and how bytes turn
 * into text.
 */
#include <gtest/gtest.h>

#include "VRNPLMID_Any.h"
#include "VRNPLMID_Simple.h"

namespace {

TEST(PLMIdTest, LogicalIdentifierAndTextForm) {
  // The starting text lets the failing call below show that it leaves its output alone.
  VRNPLMID_Any out(VRNUnicodeString("untouched"));
  EXPECT_EQ(VRNPLMID_Simple().GetLogicalId(out), E_FAIL);
  EXPECT_EQ(out.ToString(), "untouched");
  EXPECT_TRUE(VRNPLMID_Simple().IsNull());

  const VRNPLMID_Simple id(VRNPLMID_Any(VRNUnicodeString("abc")));
  EXPECT_FALSE(id.IsNull());
  EXPECT_EQ(id.GetLogicalId(out), S_OK);
  EXPECT_EQ(out.ToString(), "abc");

  const unsigned char bytes[] = {0xFF, 0x01};
  EXPECT_EQ(VRNPLMID_Any::FromBytes(bytes, 2).ToString(), "ff01");
  EXPECT_TRUE(VRNPLMID_Any::FromBytes(nullptr, 4).IsEmpty());
  EXPECT_EQ(VRNPLMID_Any().ToString(), "");
}

}  // namespace
