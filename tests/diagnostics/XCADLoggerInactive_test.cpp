// The logger with "ActivateXCADLogger" not defined at the first call.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "XCADLogger.h"

namespace {

TEST(XCADLoggerInactiveTest, NothingIsWrittenAndLaterActivationIsNotSeen) {
  // Make sure the variable is absent before the first call, whatever the run's environment.
  xcad::test::SetEnv("ActivateXCADLogger", nullptr);
  EXPECT_FALSE(XCADLogger::IsActive());
  EXPECT_EQ(xcad::test::CaptureStdout([] { XCADLogger::log("message", "Label"); }), "");
  xcad::test::SetEnv("ActivateXCADLogger", "1");
  EXPECT_FALSE(XCADLogger::IsActive());
  EXPECT_EQ(xcad::test::CaptureStdout([] { XCADLogger::log("message", ""); }), "");
}

}  // namespace
