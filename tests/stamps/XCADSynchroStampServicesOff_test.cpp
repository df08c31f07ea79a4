// Stamp computation with generation switched off: "DONOTUSE_ENABLEXSSGEN" is not defined (and
// the logger is on, to show that nothing is traced), and SetStampComputationEnabled.
#include <gtest/gtest.h>

#include <map>

#include "StampTestSupport.h"
#include "TestSupport.h"
#include "XCADLogger.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"

namespace {

// With stamp generation off, both forms of the computation must return E_FAIL, print nothing
// although the logger is on, and leave the caller's stamp as it was. A run-time call then turns
// computation on and off again without changing the environment variable, while the CE-derived
// stamps work in the off state too. The fixture defines both instance types before each test,
// because the attribute form also fails without them and that would hide the effect of the switch.
class StampGenerationOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xcad::test::DefineType("KDRInstance", VRNIType_var());
    xcad::test::DefineType("KDRRepInstance", VRNIType_var());
  }
  const xcad::test::ScopedSwitches switches_{{"ActivateXCADLogger", "1"}};
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
};

TEST_F(StampGenerationOffTest, BothComputationsFailSilentlyAndKeepTheStamp) {
  ASSERT_TRUE(XCADLogger::IsActive());
  VRNICkeParm_var a = factory->CreateInteger("A", 1);
  VRNBaseUnknown_var object =
      xcad::test::MakeObject(xcad::test::DefineType("StampOffPart", VRNIType_var()), {a});
  VRNUnicodeString stamp("previous");
  const std::string output = xcad::test::CaptureStdout([&] {
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"A"}, stamp), E_FAIL);
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(
                  std::map<VRNUnicodeString, VRNICkeParm_var>{{"A", a}}, stamp),
              E_FAIL);
  });
  // A successful computation traces an "Entering" line first, so empty output shows that the
  // refusal comes before any tracing.
  EXPECT_EQ(output, "");
  EXPECT_EQ(stamp, "previous");
}

TEST_F(StampGenerationOffTest, AnExportedCallEnablesAndDisablesComputation) {
  const std::map<VRNUnicodeString, VRNICkeParm_var> parameters = {
      {"A", factory->CreateString("A", "x")}};
  VRNUnicodeString stamp;
  const char* before = xcad::test::HarnessVariable("DONOTUSE_ENABLEXSSGEN");
  // A null result is mapped to "(unset)", so a variable that becomes defined during the test also
  // shows up as a change.
  const std::string environment_before = before != nullptr ? before : "(unset)";
  EXPECT_FALSE(XCADSynchroStampServices::IsStampComputationEnabled());
  EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp), E_FAIL);

  XCADSynchroStampServices::SetStampComputationEnabled(true);
  EXPECT_TRUE(XCADSynchroStampServices::IsStampComputationEnabled());
  // The logger is on in this fixture, so the successful call prints its trace; capturing it keeps
  // the test output quiet.
  xcad::test::CaptureStdout([&] {
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp), S_OK);
  });
  EXPECT_EQ(stamp, xcad::test::DigestBase64("A:SET:x"));
  const char* after = xcad::test::HarnessVariable("DONOTUSE_ENABLEXSSGEN");
  EXPECT_EQ(after != nullptr ? after : "(unset)", environment_before) << "the environment changed";

  // The setting persists between calls, so it is put back for whatever runs later in this process.
  XCADSynchroStampServices::SetStampComputationEnabled(false);
  EXPECT_FALSE(XCADSynchroStampServices::IsStampComputationEnabled());
  VRNUnicodeString kept("kept");
  EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, kept), E_FAIL);
  EXPECT_EQ(kept, "kept");
}

TEST_F(StampGenerationOffTest, CEDerivedStampsStillWork) {
  VRNUnicodeString stamp;
  ASSERT_EQ(XCADSynchroStampServices::GetXSSFromCES("", stamp), S_OK);
  EXPECT_EQ(stamp, "V0XSS:" + xcad::test::DigestBase64("cestamp"));
  VRNOmxJsonObject node;
  ASSERT_GE(node.LoadFromString(VRNOmxUTF8String(VRNUnicodeString("{\"CEStamp\":\"abc\"}"))), 0);
  VRNUnicodeString bare;
  // The parser yields the digest without the "V0XSS:" prefix that GetXSSFromCES adds.
  EXPECT_EQ(XCADXSSVersioning::GetStampParser(node, bare), 0);
  EXPECT_EQ(bare, xcad::test::DigestBase64("cestampabc"));
}

}  // namespace
