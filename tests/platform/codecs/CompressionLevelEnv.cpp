// The compressor's level as chosen by "XCAD_COMPRESSION_LEVEL", which is read once per process:
// each run of this program has the variable set by CTest, and XCAD_EXPECTED_LEVEL names the
// level whose streams it must write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BackendCodecsInternal.h"
#include "VRNSysCompress.h"

namespace {

using Bytes = std::vector<unsigned char>;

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

Bytes Platform(const std::string& text) {
  Bytes stream(VRNSysCompressBound(static_cast<std::uint32_t>(text.size())));
  std::uint32_t size = static_cast<std::uint32_t>(stream.size());
  EXPECT_EQ(VRNSysCompress(reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<std::uint32_t>(text.size()), stream.data(), &size),
            S_OK);
  stream.resize(size);
  return stream;
}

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
  const char* expected = std::getenv("XCAD_EXPECTED_LEVEL");
  ASSERT_NE(expected, nullptr);
  const std::string text = SampleText();
  EXPECT_EQ(Platform(text), AtLevel(std::atoi(expected), text));
}

}  // namespace
