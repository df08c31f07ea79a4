// The compressed envelope: making, recognizing and opening it, its failure lines, and what
// other zlib/Base64 implementations make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "InterchangeTestSupport.h"
#include "MappingEnvelopeInternal.h"
#include "HostTestSupport.h"
#include "TestChildProcess.h"
#include "TestSupport.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "VRNBaseUnknown.h"
#include "XCADMappingTable.h"

namespace xcad::test {
namespace {

using Peer = XCADMappingParserTestPeer;

const std::string kJson12 = Json(
    "{'version':12,'References':[{'IsLocal':false,'TesmoId':'T1',"
    "'xCADId':'X1','XCADSynchroStamp':'V3:QUJDREVG'}]}");

// Wraps `json`, expecting success; returns the envelope.
std::string Wrap(const std::string& json) {
  VRNUnicodeString envelope;
  HRESULT status = E_FAIL;
  CaptureStdout(
      [&] { status = XCADMappingParser::FormatMappingTable(VRNUnicodeString(json), envelope); });
  EXPECT_EQ(status, S_OK);
  return envelope.Utf8();
}

std::string Payload(const std::string& envelope) {
  return envelope.substr(envelope.find(':', envelope.find(':') + 1) + 1);
}

struct Unwrapped {
  HRESULT status;
  std::string text;
  std::vector<std::string> lines;
};

Unwrapped Open(const std::string& text) {
  VRNUnicodeString value(text);
  Unwrapped result{S_OK, "", {}};
  const std::string out =
      CaptureStdout([&] { result.status = XCADMappingParser::TryDecompressMT(value); });
  result.text = value.Utf8();
  result.lines = LogLines(out);
  return result;
}

TEST(Envelope, WrapsAndOpensWithTheUtf8SizeInThePrefix) {
  const std::string json = Json(
      "{'version':12,'References':[{'IsLocal':true,'TesmoId':'é','xCADId':'螺母',"
      "'XCADSynchroStamp':'V3:QUJD'}]}");
  VRNUnicodeString envelope;
  HRESULT status = E_FAIL;
  const auto lines = LogLines(CaptureStdout(
      [&] { status = XCADMappingParser::FormatMappingTable(VRNUnicodeString(json), envelope); }));
  ASSERT_EQ(status, S_OK);
  const std::string prefix = "V12:" + std::to_string(json.size()) + ":";
  EXPECT_EQ(envelope.Utf8().rfind(prefix, 0), 0u);
  EXPECT_GT(json.size(), static_cast<std::size_t>(VRNUnicodeString(json).GetLengthInChar()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "UNCOMPRESSED SIZE IS: " + std::to_string(json.size()));
  EXPECT_EQ(lines[1].rfind("COMPRESSED SIZE IS: ", 0), 0u);
  EXPECT_EQ(lines[2], "COMPRESSED STRING:");
  EXPECT_EQ(lines[3], envelope.Utf8());

  const Unwrapped opened = Open(envelope.Utf8());
  EXPECT_EQ(opened.status, S_OK);
  EXPECT_EQ(opened.text, json);
  EXPECT_EQ(opened.lines, (std::vector<std::string>{"DECOMPRESSED STRING:", json}));
}

TEST(Envelope, VersionBelowSevenIsNotWrapped) {
  const std::string v6 = Json("{'version':6,'References':{}}");
  VRNUnicodeString output;
  HRESULT status = S_OK;
  const auto lines = LogLines(
      CaptureStdout([&] { status = Peer::CompressMTWithPrefix(VRNUnicodeString(v6), output); }));
  EXPECT_EQ(status, E_FAIL);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "MappingTable version does not support compression ( < 7 ) version is: 6");
  EXPECT_NE(output.Utf8()[0], 'V');  // the bare payload

  const std::string v7 = Json("{'version':7,'References':[]}");
  const std::string envelope = Wrap(v7);
  EXPECT_EQ(envelope.rfind("V7:", 0), 0u);
  EXPECT_EQ(Open(envelope).text, v7);
}

TEST(Envelope, WrappingNeedsAnIntegerVersion) {
  for (const std::string& text :
       {std::string("not json"), Json("{'version':'12'}"), Json("[12]")}) {
    VRNUnicodeString output;
    HRESULT status = S_OK;
    const auto lines = LogLines(CaptureStdout(
        [&] { status = XCADMappingParser::FormatMappingTable(VRNUnicodeString(text), output); }));
    EXPECT_LT(status, 0) << text;
    EXPECT_EQ(lines.size(), 2u) << text;  // the two size lines only
  }
}

struct PassCase {
  const char* name;
  std::string text;
};

TEST(Envelope, TextsWithoutAPrefixPassUnchanged) {
  const PassCase cases[] = {
      {"plain json", kJson12},
      {"prefix further on", Json("{'version':12,'x':'V1:2:abc'}")},
      {"leading space", " V12:5:QUJD"},
      {"no size digits", "V12::QUJD"},
      {"no version digits", "V:12:QUJD"},
      {"lower-case v", "v12:5:QUJD"},
      {"empty", ""},
  };
  for (const PassCase& c : cases) {
    const Unwrapped opened = Open(c.text);
    EXPECT_EQ(opened.status, E_FAIL) << c.name;
    EXPECT_EQ(opened.text, c.text) << c.name;
    EXPECT_TRUE(opened.lines.empty()) << c.name;
  }
}

TEST(Envelope, PrefixReading) {
  struct Case {
    std::string text;
    std::uint64_t size;
    std::string rest;
  } cases[] = {
      {"V12:845:AAAA", 845, "AAAA"},
      {"V12:000845:AAAA", 845, "AAAA"},
      {"V99:1:", 1, ""},
      {"V12:0:AAAA", 0, "AAAA"},
      {"V12:2147483647:A", 2147483647u, "A"},
      // Sizes that no reader could hold read like size 0: the prefix goes, nothing is opened.
      {"V12:2147483648:A", 0, "A"},
      {"V12:99999999999999999999999999:A", 0, "A"},
      {"V12:845", 0, "V12:845"},
  };
  for (const Case& c : cases) {
    VRNUnicodeString text(c.text);
    EXPECT_EQ(Peer::GetSizeRemovePrefix(text), c.size) << c.text;
    EXPECT_EQ(text.Utf8(), c.rest) << c.text;
  }
}

// IsEnvelope answers for exactly the texts that the reader opens as envelopes (its report's
// "enveloped"), and gives what their prefix announces, sizes the reader refuses included.
TEST(Envelope, IsEnvelopeAnnouncesThePrefixAsTheReaderSeesIt) {
  const std::string envelope = Wrap(kJson12);
  const std::uint64_t json_size = kJson12.size();
  struct Case {
    const char* name;
    std::string text;
    bool envelope;
    int version;
    std::uint64_t size;
    std::size_t length;
  } cases[] = {
      {"written envelope", envelope, true, 12, json_size, envelope.find(':', 4) + 1},
      {"other version digits", "V7:5:QUJD", true, 7, 5, 5},
      {"leading zeros", "V012:0005:QUJD", true, 12, 5, 10},
      {"size zero", "V12:0:QUJD", true, 12, 0, 6},
      {"size above 32 bits", "V12:4294967296:A", true, 12, 4294967296u, 15},
      {"size above 64 bits", "V12:99999999999999999999999999:A", true, 12, UINT64_MAX, 31},
      {"version above 32 bits", "V99999999999:5:A", true, -1, 5, 15},
      {"prefix only", "V12:5:", true, 12, 5, 6},
      {"plain json", kJson12, false, -1, 0, 0},
      {"leading space", " V12:5:QUJD", false, -1, 0, 0},
      {"no size digits", "V12::QUJD", false, -1, 0, 0},
      {"no version digits", "V:12:QUJD", false, -1, 0, 0},
      {"no second colon", "V12:845", false, -1, 0, 0},
      {"lower-case v", "v12:5:QUJD", false, -1, 0, 0},
      {"NUL in the size", std::string("V12:8\0:QUJD", 11), false, -1, 0, 0},
      {"empty", "", false, -1, 0, 0},
  };
  for (const Case& c : cases) {
    XCADMappingParser::EnvelopeAnnouncement announced;
    EXPECT_EQ(XCADMappingParser::IsEnvelope(c.text, announced), c.envelope) << c.name;
    EXPECT_EQ(XCADMappingParser::IsEnvelope(c.text), c.envelope) << c.name;
    EXPECT_EQ(announced.version, c.version) << c.name;
    EXPECT_EQ(announced.size, c.size) << c.name;
    EXPECT_EQ(announced.length, c.length) << c.name;

    XCADMappingTable table;
    XCADMappingReadReport report;
    CaptureStdout([&] {
      XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(c.text), VRNBaseUnknown(), table,
                                                 report);
    });
    EXPECT_EQ(report.enveloped, c.envelope) << c.name;
  }
  // Only the bytes of the view count: a prefix cut short by the view's end is none.
  EXPECT_FALSE(XCADMappingParser::IsEnvelope(std::string_view(envelope).substr(0, 5)));
}

TEST(Envelope, SizeZeroOrOutOfRangeLosesThePrefixOnly) {
  for (const std::string prefix : {"V12:0:", "V12:4294967296:", "V12:2147483648:"}) {
    const std::string payload = Payload(Wrap(kJson12));
    const Unwrapped opened = Open(prefix + payload);
    EXPECT_EQ(opened.status, E_FAIL) << prefix;
    EXPECT_EQ(opened.text, payload) << prefix;
    EXPECT_TRUE(opened.lines.empty()) << prefix;
  }
}

TEST(Envelope, OtherVersionDigitsOpenAlike) {
  const std::string envelope = Wrap(kJson12);
  const Unwrapped opened = Open("V99" + envelope.substr(3));
  EXPECT_EQ(opened.status, S_OK);
  EXPECT_EQ(opened.text, kJson12);
}

TEST(Envelope, SmallerAnnouncedSizeIsAnInsufficientBuffer) {
  const std::string payload = Payload(Wrap(kJson12));
  const std::string text = "V12:" + std::to_string(kJson12.size() - 1) + ":" + payload;
  const Unwrapped opened = Open(text);
  EXPECT_EQ(opened.status, VRNZ_E_INSUFFICIENTBUFFER);
  EXPECT_EQ(opened.lines, (std::vector<std::string>{"DECOMPRESSION", "VRNZ_E_INSUFFICIENTBUFFER"}));
  EXPECT_EQ(opened.text, payload);
}

TEST(Envelope, DamagedPayloads) {
  const std::string payload = Payload(Wrap(kJson12));
  const std::string size = std::to_string(kJson12.size());
  struct Case {
    const char* name;
    std::string payload;
    bool base64_ok;
  } cases[] = {
      {"not base64", "%%%%", false},
      {"base64 with white space", payload.substr(0, 4) + " " + payload.substr(4), false},
      {"truncated base64", payload.substr(0, payload.size() - 1), false},
      {"truncated stream", payload.substr(0, (payload.size() / 2) & ~std::size_t{3}), true},
      {"not a stream", "QUJDREVGR0g=", true},
      {"empty payload", "", true},
  };
  for (const Case& c : cases) {
    const Unwrapped opened = Open("V12:" + size + ":" + c.payload);
    EXPECT_LT(opened.status, 0) << c.name;
    EXPECT_EQ(opened.text, c.payload) << c.name;
    if (c.base64_ok) {
      ASSERT_FALSE(opened.lines.empty()) << c.name;
      EXPECT_EQ(opened.lines[0], "DECOMPRESSION") << c.name;
      EXPECT_EQ(opened.status, VRNZ_E_BADDATA) << c.name;
      EXPECT_EQ(opened.lines, (std::vector<std::string>{"DECOMPRESSION", "VRNZ_E_BADDATA"}));
    } else {
      EXPECT_TRUE(opened.lines.empty()) << c.name;
    }
  }
}

TEST(Envelope, HugeAnnouncedSizeIsOpenedWithBoundedMemory) {
  // A few bytes of payload announcing 2,000,000,000 bytes: the buffer is bounded by what the
  // payload can inflate to, so the honest content comes out and nothing huge is allocated.
  const std::string payload = Payload(Wrap(kJson12));
  const Unwrapped opened = Open("V12:2000000000:" + payload);
  EXPECT_EQ(opened.status, S_OK);
  EXPECT_EQ(opened.text, kJson12);
  // The same through the private operation, with a size past the signed 32-bit range.
  VRNUnicodeString output("unchanged");
  HRESULT status = S_OK;
  CaptureStdout(
      [&] { status = Peer::DecompressMT(VRNUnicodeString(payload), output, 5000000000ull); });
  EXPECT_EQ(status, E_FAIL);
  EXPECT_EQ(output.Utf8(), "unchanged");
}

TEST(Envelope, CompressMTGivesTheBarePayloadAndTheSize) {
  VRNUnicodeString output;
  std::uint64_t size = 0;
  HRESULT status = E_FAIL;
  CaptureStdout([&] { status = Peer::CompressMT(VRNUnicodeString(kJson12), output, size); });
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(size, kJson12.size());
  VRNUnicodeString opened;
  CaptureStdout([&] { status = Peer::DecompressMT(output, opened, size); });
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(opened.Utf8(), kJson12);
}

// Runs the helper script with `arguments`; its standard output, or nullopt without python.
bool RunPython(const std::string& arguments, std::string& output) {
  const char* python = HarnessVariable("XCAD_PYTHON");
  const char* scripts = HarnessVariable("XCAD_INTERCHANGE_SCRIPTS");
  if (python == nullptr || scripts == nullptr) return false;
  const std::string command =
      std::string(python) + " " + scripts + "/envelope_interop.py " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return pclose(pipe) == 0;
}

TEST(Envelope, StandardZlibAndBase64OpenWhatTheLibraryMakes) {
  const std::string json =
      Json("{'version':12,'References':[{'IsLocal':false,'TesmoId':'écrou','xCADId':'X'}]}");
  const std::string path = ::testing::TempDir() + "/library.envelope";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string envelope = Wrap(json);
    std::fwrite(envelope.data(), 1, envelope.size(), file);
    std::fclose(file);
  }
  std::string output;
  if (!RunPython("open " + path, output)) GTEST_SKIP() << "python3 not available";
  EXPECT_EQ(output, json);
}

TEST(Envelope, TheLibraryOpensWhatStandardZlibAndBase64Make) {
  const std::string path = ::testing::TempDir() + "/python.json";
  const std::string json = Json(
      "{'version':12,'References':[{'IsLocal':true,'TesmoId':'螺母',"
      "'xCADId':'X','XCADSynchroStamp':'V3:QUJD'}]}");
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(json.data(), 1, json.size(), file);
    std::fclose(file);
  }
  std::string envelope;
  if (!RunPython("make " + path, envelope)) GTEST_SKIP() << "python3 not available";
  EXPECT_EQ(envelope.rfind("V12:" + std::to_string(json.size()) + ":", 0), 0u);
  const Unwrapped opened = Open(envelope);
  EXPECT_EQ(opened.status, S_OK);
  EXPECT_EQ(opened.text, json);
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

// The envelope that ReadingNeverHoldsTheWholeText hands to its child, as a file.
constexpr char kLargeEnvelopeVariable[] = "XCAD_TEST_LARGE_ENVELOPE";
constexpr std::size_t kLargeTextBytes = std::size_t{128} << 20;

// A read of an envelope inflates its text piece by piece into the parser: a text of 128 MiB,
// nearly all of it white space between two members, is read in a new process whose peak memory
// grows by far less than the text (holding the text would add all of it).
TEST(EnvelopeMemory, ReadingNeverHoldsTheWholeText) {
  const ScopedSwitches quiet{{"ActivateXCADLogger", nullptr}};
  const std::string head = Json(
      "{'version':12,'References':[{'IsLocal':false,'TesmoId':'T1','xCADId':'X1',"
      "'XCADSynchroStamp':'V3:QUJDREVG'}],");
  std::string json = head;
  json.append(kLargeTextBytes - head.size() - 12, ' ');
  json += "\"Other\":7}";
  const std::string envelope = Wrap(json);
  json = std::string();
  const std::string path = ::testing::TempDir() + "/large-envelope.txt";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(envelope.data(), 1, envelope.size(), file), envelope.size());
    std::fclose(file);
  }
  SetEnv(kLargeEnvelopeVariable, path.c_str());
  const bool passed = RunTestInChildProcess("EnvelopeMemoryChild.ReadsTheLargeEnvelope");
  SetEnv(kLargeEnvelopeVariable, nullptr);
  std::remove(path.c_str());
  EXPECT_TRUE(passed);
}

// Runs in a child process started by ReadingNeverHoldsTheWholeText.
TEST(EnvelopeMemoryChild, ReadsTheLargeEnvelope) {
  if (!IsChildProcess()) GTEST_SKIP() << "runs only as the child of ReadingNeverHoldsTheWholeText";
  // Without the trace, which logs the whole text.
  const ScopedSwitches quiet{{"ActivateXCADLogger", nullptr}};
  const char* path = std::getenv(kLargeEnvelopeVariable);
  ASSERT_NE(path, nullptr);
  std::string envelope = ReadFile(path);
  ASSERT_FALSE(envelope.empty());
  const std::uint64_t before = host::PeakResidentBytes();
  if (before == 0) GTEST_SKIP() << "the host does not tell the peak memory of a process";
  XCADMappingTable table;
  XCADMappingReadReport report;
  ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(std::move(envelope)),
                                                       VRNBaseUnknown(), table, report),
            S_OK)
      << report.reason.Utf8();
  EXPECT_EQ(report.references, 1);
  EXPECT_TRUE(report.enveloped);
  const std::uint64_t grown = host::PeakResidentBytes() - before;
  EXPECT_LT(grown, kLargeTextBytes / 8) << "the read's peak grew by " << grown << " bytes";
  ReportChildSuccess();
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

// What a read of `text` reports, with its status.
XCADMappingReadReport ReportOf(const std::string& text) {
  XCADMappingTable table;
  XCADMappingReadReport report;
  XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(), table,
                                             report);
  return report;
}

// An envelope's text is inflated and checked a piece at a time: a UTF-8 sequence, an escape or
// a place that the end of a piece cuts is judged as in the whole text, so that the envelope of
// a text reports exactly what the text reports, refusals and their places included.
TEST(EnvelopePieces, ReportsAsTheTextItself) {
  const ScopedSwitches quiet{{"ActivateXCADLogger", nullptr}};
  struct Case {
    const char* name;
    std::string head;  // before the padding
    std::string tail;  // after it: its first byte falls just before the end of a piece
  };
  const std::string open = "{\"version\":12,\"References\":[],\"Pad\":\"";
  const Case cases[] = {
      {"two-byte character", open, "\xC3\xA9\"}"},
      {"three-byte character", open, "\xE2\x82\xAC\"}"},
      {"four-byte character", open, "\xF0\x9F\x98\x80\"}"},
      {"sequence cut short by a letter", open,
       "\xE2\x82"
       "A\"}"},
      {"overlong sequence", open, "\xC0\x80\"}"},
      {"sequence cut short by the end", open, "\xF0\x9F\x98"},
      {"NUL byte", open, std::string("a\0b\"}", 5)},
      {"escaped lone high surrogate", open, "\\ud800\"}"},
      {"escaped lone low surrogate", open, "\\udc00\"}"},
      {"escaped backslash before a u", open, "\\\\u\"}"},
      {"escaped pair", open, "\\ud83d\\ude00\"}"},
      {"element that is not an object", "{\"version\":12,\"References\":[", "\n 7]}"},
      {"refused reference after new lines",
       "{\"version\":12,\"References\":[{\"xCADId\":\"X\",\"TesmoId\":\"T\",\"IsLocal\":false,"
       "\"XCADSynchroStamp\":\"V3:QUJD\"}",
       ",{\"xCADId\":\"Y\"}]}"},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 1; cut <= 4; ++cut) {
      // White space and new lines up to `cut` bytes before the end of the first piece.
      const std::size_t room = interchange::kEnvelopePieceSize - cut - c.head.size();
      std::string padding(room, ' ');
      for (std::size_t i = 0; i < room; i += 1000) padding[i] = '\n';
      if (c.head == open) std::fill(padding.begin(), padding.end(), 'p');
      const std::string text = c.head + padding + c.tail;
      std::string envelope;
      ASSERT_EQ(interchange::CompressToEnvelope(text, 12, envelope), S_OK);
      const XCADMappingReadReport plain = ReportOf(text);
      const XCADMappingReadReport wrapped = ReportOf(envelope);
      const std::string label = std::string(c.name) + ", cut " + std::to_string(cut);
      EXPECT_EQ(wrapped.status, plain.status) << label;
      EXPECT_EQ(wrapped.reason.Utf8(), plain.reason.Utf8()) << label;
      EXPECT_EQ(wrapped.cause, plain.cause) << label;
      EXPECT_EQ(wrapped.offset, plain.offset) << label;
      EXPECT_EQ(wrapped.line, plain.line) << label;
      EXPECT_EQ(wrapped.column, plain.column) << label;
      EXPECT_EQ(wrapped.references, plain.references) << label;
      EXPECT_TRUE(wrapped.enveloped) << label;
    }
  }
}

// Strings are copied a block of bytes at a time up to their first quote, backslash or control
// character, and a string that ends in the piece being parsed is handed over from it: wherever
// such a byte or the closing quote stands in a string, near its start or across the end of a
// piece, the string reads back whole, plain and enveloped.
TEST(EnvelopePieces, StringsReadBackWhereverTheirEscapesStand) {
  const ScopedSwitches quiet{{"ActivateXCADLogger", nullptr}};
  struct Mark {
    const char* json;  // as it stands in the text
    const char* read;  // what it decodes to
  };
  const Mark marks[] = {{"", ""},      {"\\\"", "\""},      {"\\\\", "\\"},
                        {"\\n", "\n"}, {"\\u0001", "\x01"}, {"\xC3\xA9", "\xC3\xA9"}};
  const std::string head =
      "{\"version\":12,\"References\":[{\"xCADId\":\"X\",\"TesmoId\":\"T\","
      "\"IsLocal\":false,\"XCADSynchroStamp\":\"V3:QUJD\",\"CustomData\":\"";
  std::vector<std::size_t> places;
  for (std::size_t at = 0; at <= 40; ++at) places.push_back(at);
  // The first byte of the piece that follows stands at `piece_end` in the custom data.
  const std::size_t piece_end = interchange::kEnvelopePieceSize - head.size();
  for (std::size_t at = piece_end - 4; at <= piece_end + 3; ++at) places.push_back(at);
  for (const Mark& mark : marks) {
    for (const std::size_t at : places) {
      for (const std::size_t after_length : {0, 3}) {
        const std::string before(at, 'a');
        const std::string after(after_length, 'b');
        // A member after the field, so that the next piece overwrites the field's bytes.
        const std::string text =
            head + before + mark.json + after + "\",\"Pad\":\"" + std::string(300, 'p') + "\"}]}";
        const std::string label = std::string(mark.json) + " at " + std::to_string(at) + " + " +
                                  std::to_string(after_length);
        std::string envelope;
        ASSERT_EQ(interchange::CompressToEnvelope(text, 12, envelope), S_OK);
        for (const std::string& input : {text, envelope}) {
          XCADMappingTable table;
          ASSERT_EQ(Read(input, table), S_OK) << label;
          ASSERT_EQ(table.GetReferences().size(), 1u) << label;
          EXPECT_EQ(table.GetReferences()[0].GetCustomData().Utf8(), before + mark.read + after)
              << label;
        }
      }
    }
  }
}

}  // namespace
}  // namespace xcad::test
