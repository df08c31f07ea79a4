// Runs with RollBackMappingVersion=1 defined when the library loads.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VRNGetEnv.h"

#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

TEST(RollBackVersionTest, CurrentVersionIs11) {
  EXPECT_EQ(XCADMappingPrivateTable::GetCurrentVersion(), 11);
  XCADMappingTable table;
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 11);

  // Fixed at load: removing the variable later changes nothing.
  xcad::test::SetEnv("RollBackMappingVersion", nullptr);
  ASSERT_EQ(VRNGetEnv("RollBackMappingVersion"), nullptr);
  EXPECT_EQ(XCADMappingPrivateTable().GetVersion(), 11);
}

}  // namespace
