// With "RollBackMappingVersion" defined, the current version is 11.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

TEST(RollBackVersionTest, CurrentVersionIs11) {
  const xcad::test::ScopedSwitches switches{{"RollBackMappingVersion", "1"}};
  EXPECT_EQ(XCADMappingPrivateTable::GetCurrentVersion(), 11);
  // A public table's private part and a private table built directly must both start at version
  // 11, so both ways of construction are checked.
  XCADMappingTable table;
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 11);
  EXPECT_EQ(XCADMappingPrivateTable().GetVersion(), 11);
}

TEST(RollBackVersionTest, CurrentVersionIs12WithoutIt) {
  // A null value unsets the variable, so a setting inherited from the environment can't affect
  // this test.
  const xcad::test::ScopedSwitches switches{{"RollBackMappingVersion", nullptr}};
  EXPECT_EQ(XCADMappingPrivateTable::GetCurrentVersion(), 12);
  EXPECT_EQ(XCADMappingPrivateTable().GetVersion(), 12);
}

}  // namespace
