// The compressor's level as chosen by "XCAD_COMPRESSION_LEVEL": the streams are those of the
// level chosen, and a text that is not a level keeps level 1 with one line on the error trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackendCodecsInternal.h"
#include "TestSupport.h"
#include "VRNOmx.h"
#include "VRNSysCompress.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds 400 references whose Tesmo numbers are computed, not random, so each call gives the same
// text without it being a plain repetition: r = 1 gives 7919, and r = 2 gives 15838 % 10007 =
// 5831.
std::string SampleText() {
  std::string text = "{\"version\":12,\"References\":[";
  for (int r = 0; r < 400; ++r) {
    if (r != 0) text += ',';
    text += "{\"xCADId\":\"Part" + std::to_string(r) +
            ".CATPart\",\"TesmoId\":\"PLM:" + std::to_string(r * 7919 % 10007) +
            "\",\"IsLocal\":true}";
  }
  return text + "]}";
}

// Compresses through the public entry, which takes no level, so the environment decides it. The
// size goes in as the buffer's capacity and comes back as the stream's length.
Bytes Platform(const std::string& text) {
  Bytes stream(VRNSysCompressBound(static_cast<std::uint32_t>(text.size())));
  std::uint32_t size = static_cast<std::uint32_t>(stream.size());
  EXPECT_EQ(VRNSysCompress(reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<std::uint32_t>(text.size()), stream.data(), &size),
            S_OK);
  stream.resize(size);
  return stream;
}

// Makes the reference stream by naming the level outright, so comparing it with Platform's stream
// shows which level the variable chose.
Bytes AtLevel(int level, const std::string& text) {
  Bytes stream(xcad::backend::ZlibCompressBound(text.size()));
  std::size_t size = 0;
  EXPECT_EQ(xcad::backend::ZlibCompress(level, text.data(), text.size(), stream.data(),
                                        stream.size(), &size),
            xcad::backend::ZlibResult::kOk);
  stream.resize(size);
  return stream;
}

TEST(CompressionLevelTest, StreamsAreThoseOfTheChosenLevel) {
  struct Case {
    const char* value;  // null: unset
    int level;
    bool reported;  // one line on the error trace says the value is ignored
  };
  // The whole text must be a number from 1 to 12. Trailing letters, a leading space, 0 and 13 give
  // level 1 with a report, while an empty or unset variable gives level 1 silently.
  const Case cases[] = {
      {"12", 12, false}, {"7", 7, false}, {"7x", 1, true}, {"0", 1, true},
      {"13", 1, true},   {" 5", 1, true}, {"", 1, false},  {nullptr, 1, false},
  };
  const std::string text = SampleText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    const xcad::test::ScopedSwitches switches({{"XCAD_COMPRESSION_LEVEL", c.value}});
    std::vector<std::string> lines;
    // The hook holds a reference to lines, so it has to be cleared before this pass of the loop
    // ends.
    VRNOmx::SetErrorTraceHook([&](const VRNOmxErrorEntry& entry) { lines.push_back(entry.text); });
    EXPECT_EQ(Platform(text), AtLevel(c.level, text));
    EXPECT_EQ(Platform(text), AtLevel(c.level, text));  // reported once only
    VRNOmx::SetErrorTraceHook({});
    if (c.reported) {
      EXPECT_EQ(lines, std::vector<std::string>{"XCAD_COMPRESSION_LEVEL=\"" + std::string(c.value) +
                                                "\" ignored: not a level from 1 to 12; in "
                                                "effect: 1"});
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

}  // namespace
