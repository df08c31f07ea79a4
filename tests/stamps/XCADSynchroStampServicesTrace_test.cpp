// Stamp computation traced ("ActivateXCADLogger" and "DONOTUSE_ENABLEXSSGEN" defined), the first
// test in a process whose type dictionary lacks "KDRInstance" and "KDRRepInstance" until it
// defines them (CTest runs it in a process of its own).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "StampTestSupport.h"
#include "TestSupport.h"
#include "XCADLogger.h"
#include "XCADSynchroStampServices.h"

namespace {

using xcad::test::CaptureStdout;
using xcad::test::SplitLines;

// One test, so that the steps run in order: the instance types are absent first, then defined.
TEST(StampTraceTest, AttributeFormNeedsBothInstanceTypes) {
  const xcad::test::ScopedSwitches switches{{"DONOTUSE_ENABLEXSSGEN", "1"},
                                            {"ActivateXCADLogger", "1"}};
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  VRNITypeDictionary* types = VRNGlobalFunctions::GetTypeDictionary();
  VRNIType_var found;
  ASSERT_EQ(types->FindType("KDRInstance", found), E_FAIL) << "defined by another test";
  VRNBaseUnknown_var object = xcad::test::MakeObject(
      xcad::test::DefineType("StampTracePart", VRNIType_var()), {factory->CreateInteger("A", 1)});

  VRNUnicodeString stamp("previous");
  EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"A"}, stamp), E_FAIL);
  xcad::test::DefineType("KDRInstance", VRNIType_var());
  EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"A"}, stamp), E_FAIL);
  EXPECT_EQ(stamp, "previous");
  xcad::test::DefineType("KDRRepInstance", VRNIType_var());
  EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"A"}, stamp), S_OK);
  EXPECT_EQ(stamp, xcad::test::DigestBase64("A:SET:1"));

  // The trace names each attribute by the name requested, also one the object lacks.
  const std::string output = CaptureStdout([&] {
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"A", "Gone"}, stamp),
              S_OK);
  });
  const std::vector<std::string> expected = {
      "[PrdXCADLog][XCADSynchroStampServices]Entering ComputeXCADSynchroStamp from attributes",
      "[PrdXCADLog][XCADSynchroStampServices]A - 1",
      "[PrdXCADLog][XCADSynchroStampServices]Gone - ",
      "[PrdXCADLog][XCADSynchroStampServices]A:SET:1Gone:UNSET:",
  };
  EXPECT_EQ(SplitLines(output), expected);
}

TEST(StampTraceTest, TraceLinesCarryTheLabel) {
  const xcad::test::ScopedSwitches switches{{"DONOTUSE_ENABLEXSSGEN", "1"},
                                            {"ActivateXCADLogger", "1"}};
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  const std::map<VRNUnicodeString, VRNICkeParm_var> parameters = {
      {"B", factory->CreateReal("B", 1.26)}, {"A", factory->CreateString("A", "x")}};
  VRNUnicodeString stamp;
  const std::string output = CaptureStdout([&] {
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp), S_OK);
  });
  const std::vector<std::string> expected = {
      "[PrdXCADLog][XCADSynchroStampServices]Entering ComputeXCADSynchroStamp from Map",
      "[PrdXCADLog][XCADSynchroStampServices]A - x",
      "[PrdXCADLog][XCADSynchroStampServices]B - 1.3",
      "[PrdXCADLog][XCADSynchroStampServices]A:SET:xB:SET:1.3",
  };
  EXPECT_EQ(SplitLines(output), expected);
}

}  // namespace
