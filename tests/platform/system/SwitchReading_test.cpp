// How the process switches are read from the environment: those of library load before main
// runs, the others at their first use, each once. CTest starts this program with
// RollBackMappingVersion, DONOTUSE_ENABLEXSSGEN and QTEST_IN defined; the others are set here.
#include <gtest/gtest.h>

#include <string>

#include "MappingEnvelopeInternal.h"
#include "TestSupport.h"
#include "VRNGetEnv.h"
#include "XCADLogger.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADProcessSwitchesInternal.h"
#include "XCADSynchroStampServices.h"

namespace {

using xcad::system::SwitchId;
using xcad::test::SetEnv;

TEST(SwitchReadingTest, LoadSwitchesAreFixedBeforeMain) {
  // Removed before anything of the library ran in main: they were read before.
  for (const char* name : {"RollBackMappingVersion", "DONOTUSE_ENABLEXSSGEN", "QTEST_IN"}) {
    SetEnv(name, nullptr);
    ASSERT_EQ(VRNGetEnv(name), nullptr) << name;
  }
  EXPECT_EQ(XCADMappingPrivateTable::GetCurrentVersion(), 11);
  XCADMappingTable table;
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 11);
  EXPECT_EQ(XCADMappingPrivateTable().GetVersion(), 11);
  EXPECT_TRUE(XCADSynchroStampServices::IsStampComputationEnabled());
  EXPECT_TRUE(xcad::system::IsSwitchDefined(SwitchId::kTestHarness));
}

TEST(SwitchReadingTest, FirstUseSwitchesAreReadAtFirstUseAndKept) {
  // Set after load, before the first use: seen.
  SetEnv("ActivateXCADLogger", "1");
  SetEnv("XCAD_MAX_TEXT_BYTES", "3K");
  EXPECT_TRUE(XCADLogger::IsActive());
  EXPECT_EQ(xcad::interchange::MaxTextBytes(), 3072u);

  // Changed after the first use: not seen.
  SetEnv("ActivateXCADLogger", nullptr);
  SetEnv("XCAD_MAX_TEXT_BYTES", "5");
  EXPECT_TRUE(XCADLogger::IsActive());
  EXPECT_EQ(xcad::test::CaptureStdout([] { XCADLogger::log("still", ""); }), "[PrdXCADLog]still\n");
  EXPECT_EQ(xcad::interchange::MaxTextBytes(), 3072u);
}

TEST(SwitchReadingTest, SettingTheLimitVariablesAfterFirstUseHasNoEffect) {
  SetEnv("XCADID_LIMIT", nullptr);
  SetEnv("CUSTOM_DATA_LIMIT", nullptr);
  XCADMappingObject object;
  object.SetXCADID("first");
  object.SetCustomData("first");
  SetEnv("XCADID_LIMIT", "2");
  SetEnv("CUSTOM_DATA_LIMIT", "2");
  ASSERT_STREQ(VRNGetEnv("XCADID_LIMIT"), "2");
  ASSERT_STREQ(VRNGetEnv("CUSTOM_DATA_LIMIT"), "2");

  const std::string out = xcad::test::CaptureStdout([&] {
    object.SetXCADID("longer identifier");
    object.SetCustomData("longer data");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(object.GetXCADID(), "longer identifier");
  EXPECT_EQ(object.GetCustomData(), "longer data");
}

TEST(SwitchReadingTest, EachFormOfGetCurrentEnvironmentReadsThePrivateEnvironmentItself) {
  SetEnv("PLM_privateCustoEnv", "FIRST");
  EXPECT_EQ(xcad::system::Switch(SwitchId::kPrivateCustoEnvObjectForm).text, "FIRST");
  SetEnv("PLM_privateCustoEnv", "SECOND");
  EXPECT_EQ(xcad::system::Switch(SwitchId::kPrivateCustoEnvIdentifierForm).text, "SECOND");
  EXPECT_EQ(xcad::system::Switch(SwitchId::kPrivateCustoEnvObjectForm).text, "FIRST");
  SetEnv("PLM_privateCustoEnv", nullptr);
}

}  // namespace
