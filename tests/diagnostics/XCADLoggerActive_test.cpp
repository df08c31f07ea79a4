// The logger with "ActivateXCADLogger" defined, with an empty value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogSinkTestSupport.h"
#include "TestSupport.h"
#include "XCADLogger.h"

namespace {

using xcad::test::CaptureStdout;

// The empty value is set as the fixture is built, before a test body logs.
class XCADLoggerActiveTest : public ::testing::Test {
 protected:
  const xcad::test::ScopedSwitches switches_{{"ActivateXCADLogger", ""}};
};

TEST_F(XCADLoggerActiveTest, LineFormats) {
  using namespace std::string_literals;
  // Messages and labels are std::string so that the NUL cases keep their full length up to the
  // logger. For the label a, NUL, b the line stops after "[PrdXCADLog][a": the closing bracket and
  // the message are lost, but the newline is still written.
  const struct {
    std::string message;
    std::string label;
    std::string line;
  } cases[] = {
      {"CustomData size cannot exceed 256 characters", "",
       "[PrdXCADLog]CustomData size cannot exceed 256 characters\n"},
      {"message", "Label", "[PrdXCADLog][Label]message\n"},
      {"", "", "[PrdXCADLog]\n"},
      {"", "L", "[PrdXCADLog][L]\n"},
      {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "[PrdXCADLog][\xE2\x82\xAC]\xC3\xA9t\xC3\xA9\n"},
      // The line, as one narrow text, ends at its first NUL character.
      {"m", "a\0b"s, "[PrdXCADLog][a\n"},
      {"m\0n"s, "L", "[PrdXCADLog][L]m\n"},
      {"\0m"s, "", "[PrdXCADLog]\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaptureStdout([&] {
                XCADLogger::log(VRNUnicodeString(std::string_view(c.message)),
                                VRNUnicodeString(std::string_view(c.label)));
              }),
              c.line)
        << c.message;
  }
}

TEST_F(XCADLoggerActiveTest, OneLinePerCall) {
  // Both calls share one capture, so a missing or doubled line end would show.
  const std::string output = CaptureStdout([] {
    XCADLogger::log("one", "");
    XCADLogger::log("two", "x");
  });
  EXPECT_EQ(output, "[PrdXCADLog]one\n[PrdXCADLog][x]two\n");
}

TEST_F(XCADLoggerActiveTest, AnEmptyValueSwitchesTheLoggerOn) {
  ASSERT_TRUE(XCADLogger::IsActive());
  EXPECT_EQ(CaptureStdout([] { XCADLogger::log("still", ""); }), "[PrdXCADLog]still\n");
}

}  // namespace

namespace {

TEST_F(XCADLoggerActiveTest, SinkTakesTheLinesApartAndRemovingItRestoresTheOutput) {
  std::vector<std::string> lines;
  {
    // The inner scope ends the sink's life, and its destructor uninstalls it, before the last
    // capture expects normal output.
    xcad::test::CollectingSink sink;
    EXPECT_EQ(CaptureStdout([] {
                XCADLogger::log("message", "Label");
                XCADLogger::log("plain", "");
              }),
              "");
    EXPECT_TRUE(XCADLogger::IsActive());
    // Copied out here because the sink and its lines are gone after the brace.
    lines = sink.Lines();
  }
  // The sink gets label and message separately, without the "[PrdXCADLog]" tag; an empty label
  // leaves nothing before the bar.
  EXPECT_EQ(lines, (std::vector<std::string>{"Label|message", "|plain"}));
  EXPECT_EQ(CaptureStdout([] { XCADLogger::log("message", "Label"); }),
            "[PrdXCADLog][Label]message\n");
}

}  // namespace
