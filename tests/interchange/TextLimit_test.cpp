// With "XCAD_MAX_TEXT_BYTES" set to 2000, envelopes that announce more are refused before
// anything is decoded, with one line that names the size and the limit. Sizes take the suffixes
// K, M and G; a text that is not a size from 1 to 2147483647 bytes is ignored with one line.
#include <gtest/gtest.h>

#include <algorithm>

#include "InterchangeTestSupport.h"
#include "MappingEnvelopeInternal.h"
#include "TestSupport.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"

namespace xcad::test {
namespace {

// A version-12 table text of about `bytes` bytes.
std::string TableText(std::size_t bytes) {
  std::string text = "{\"version\":12,\"References\":[";
  // A node takes at most 86 bytes with its comma while the index has two digits, so the margin of
  // 120 keeps the finished text below `bytes`, but by less than 120. TableText(1900) has 1815
  // bytes and TableText(2300) has 2245, clear of the limit of 2000 on either side.
  for (int r = 0; text.size() + 120 < bytes; ++r) {
    if (r != 0) text += ',';
    text += "{\"xCADId\":\"part" + std::to_string(r) + "\",\"TesmoId\":\"plm" + std::to_string(r) +
            "\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:QUJDREVG\"}";
  }
  return text + "]}";
}

std::string Envelope(const std::string& json) {
  VRNUnicodeString envelope;
  // Writing is not held to the limit: the tests below wrap 2245 bytes while 2000 is in force.
  EXPECT_GE(XCADMappingParser::FormatMappingTable(VRNUnicodeString(json.c_str()), envelope), 0);
  return envelope.Utf8();
}

class TextLimit : public ::testing::Test {
 protected:
  // As a member, it keeps both switches set for the whole body of a test; the logger is needed for
  // the lines that are compared.
  const ScopedSwitches switches_{{"ActivateXCADLogger", "1"}, {"XCAD_MAX_TEXT_BYTES", "2000"}};
};

TEST_F(TextLimit, EnvelopesUpToTheLimitOpen) {
  const std::string json = TableText(1900);
  // This ties the helper's approximate size to the limit, so that a longer node cannot turn the
  // test into one of refusal.
  ASSERT_LE(json.size(), 2000u);
  XCADMappingTable table;
  EXPECT_EQ(Read(Envelope(json), table), S_OK);
  EXPECT_FALSE(table.GetReferences().empty());
}

TEST_F(TextLimit, LargerEnvelopesAreRefusedWithOneLine) {
  const std::string json = TableText(2300);
  ASSERT_GT(json.size(), 2000u);
  const std::string envelope = Envelope(json);

  // TryDecompressMT works in place, so it gets a copy and `envelope` stays whole for the
  // comparison.
  VRNUnicodeString text(envelope.c_str());
  HRESULT status = S_OK;
  const std::vector<std::string> lines =
      LogLines(CaptureStdout([&] { status = XCADMappingParser::TryDecompressMT(text); }));
  EXPECT_EQ(status, E_FAIL);
  // The inner find gives the first colon and the outer one the second. What follows is the
  // payload: even on refusal the text loses its "V12:size:" head.
  EXPECT_EQ(text.Utf8(), envelope.substr(envelope.find(':', envelope.find(':') + 1) + 1));
  EXPECT_EQ(lines, std::vector<std::string>{"MAPPING TEXT OF " + std::to_string(json.size()) +
                                            " BYTES EXCEEDS THE LIMIT OF 2000 BYTES "
                                            "(XCAD_MAX_TEXT_BYTES)"});

  XCADMappingTable table;
  EXPECT_LT(Read(envelope, table), 0);
  EXPECT_TRUE(table.GetReferences().empty());
}

// An envelope over the limit is refused for the limit alone: its payload, over the limit too, is
// not read as a text of its own (no second line, and a reason that names the limit).
TEST_F(TextLimit, EnvelopeWithLargePayloadIsRefusedOnceForTheLimit) {
  // Both sizes are over 2000, but they differ: a line that named 2500 instead of 5000 would show
  // that the payload had been judged as a text.
  const std::string envelope = "V12:5000:" + std::string(2500, 'A');
  // Both overloads must give the same status and log; the report adds the cause without changing
  // either.
  for (const bool with_report : {false, true}) {
    XCADMappingTable table;
    XCADMappingReadReport report;
    HRESULT status = S_OK;
    const std::vector<std::string> lines = LogLines(CaptureStdout([&] {
      status = with_report ? XCADMappingParser::TranslateToMappingTable(
                                 VRNUnicodeString(envelope), VRNBaseUnknown(), table, report)
                           : XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(envelope),
                                                                        VRNBaseUnknown(), table);
    }));
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(lines,
              std::vector<std::string>{"MAPPING TEXT OF 5000 BYTES EXCEEDS THE LIMIT OF 2000 "
                                       "BYTES (XCAD_MAX_TEXT_BYTES)"});
    // The overload without a report leaves this one untouched, so there is nothing to check.
    if (!with_report) continue;
    EXPECT_EQ(report.cause, XCADMappingReadCause::kOverLimit);
    EXPECT_TRUE(report.enveloped);
    // The reason has to be enough for a user without the log: it names the announced size and the
    // switch to change.
    EXPECT_NE(report.reason.Utf8().find("5000"), std::string::npos) << report.reason.Utf8();
    EXPECT_NE(report.reason.Utf8().find("XCAD_MAX_TEXT_BYTES"), std::string::npos)
        << report.reason.Utf8();
  }
  // A plain text over the limit is of the same kind.
  XCADMappingTable table;
  XCADMappingReadReport report;
  CaptureStdout([&] {
    XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(TableText(2300)), VRNBaseUnknown(),
                                               table, report);
  });
  EXPECT_EQ(report.cause, XCADMappingReadCause::kOverLimit);
}

TEST_F(TextLimit, LargerPlainTextsAreRefusedWithOneLine) {
  const std::string json = TableText(2300);
  XCADMappingTable table;
  std::vector<std::string> lines;
  EXPECT_EQ(Read(json, table, &lines), E_FAIL);
  // A plain text announces nothing, so its own length is measured; the wording is the same as for
  // an envelope.
  EXPECT_EQ(lines, std::vector<std::string>{"MAPPING TEXT OF " + std::to_string(json.size()) +
                                            " BYTES EXCEEDS THE LIMIT OF 2000 BYTES "
                                            "(XCAD_MAX_TEXT_BYTES)"});
  EXPECT_TRUE(table.GetReferences().empty());
  EXPECT_EQ(Read(TableText(1900), table), S_OK);
}

TEST(TextLimitSuffix, SizesTakeTheSuffixesOfTheTool) {
  // The suffixes are powers of 1024, in either case: 2K is 2 * 1024 = 2048 and 2047M is 2047 *
  // 1048576 = 2146435072. The last value, 2^31 - 1, is the largest accepted.
  const struct {
    const char* value;
    std::uint64_t limit;
  } cases[] = {
      {"2K", 2048},
      {"2k", 2048},
      {"2KiB", 2048},
      {"100M", 104857600},
      {"1G", 1073741824},
      {"2047M", 2146435072},
      {"2147483647", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const ScopedSwitches switches{{"ActivateXCADLogger", "1"}, {"XCAD_MAX_TEXT_BYTES", c.value}};
    // The limit is asked for inside the capture, so that a line about an ignored value would be
    // seen; a valid one must log nothing.
    EXPECT_EQ(
        LogLines(CaptureStdout([&] { EXPECT_EQ(xcad::interchange::MaxTextBytes(), c.limit); })),
        std::vector<std::string>{});
  }
  // 2K refuses what 2000 let through.
  const ScopedSwitches switches{{"XCAD_MAX_TEXT_BYTES", "2K"}};
  XCADMappingTable table;
  EXPECT_EQ(Read(Envelope(TableText(2100)), table), S_OK);
  // This text has 2245 bytes, over the 2048 of 2K.
  EXPECT_LT(Read(Envelope(TableText(2300)), table), 0);
}

TEST(TextLimitIgnored, OtherTextsKeepTheLargestSizeWithOneLine) {
  std::string json = "{\"version\":12,\"References\":[";
  for (int r = 0; r < 40; ++r) {
    if (r != 0) json += ',';
    json += "{\"xCADId\":\"part" + std::to_string(r) + "\",\"TesmoId\":\"plm" + std::to_string(r) +
            "\",\"IsLocal\":true,\"XCADSynchroStamp\":\"V3:QUJDREVG\"}";
  }
  json += "]}";
  const std::string envelope = Envelope(json);
  // These break the rule in different ways: "0" is below the range, "2G" is 2147483648 and so one
  // past it, and others have a sign, a blank, a fraction or letters left over after the suffix.
  for (const char* value :
       {"2000x", "0", "-5", "99999999999", "1e8", " 50", "50 ", "2G", "1.5M", "0x10", "12MiBs"}) {
    SCOPED_TRACE(value);
    const ScopedSwitches switches{{"ActivateXCADLogger", "1"}, {"XCAD_MAX_TEXT_BYTES", value}};
    XCADMappingTable table;
    std::vector<std::string> lines;
    // The table's JSON has 3449 bytes, so taking just the leading digits of "2000x" or trimming "
    // 50" would refuse it here.
    EXPECT_EQ(Read(envelope, table, &lines), S_OK);
    EXPECT_EQ(table.GetReferences().size(), 40u);
    const std::string line = "XCAD_MAX_TEXT_BYTES=\"" + std::string(value) +
                             "\" ignored: not a size from 1 to 2147483647 bytes (digits, then K, "
                             "M or G); in effect: 2147483647";
    // The line is expected again in each pass, so it is logged once for each new value of the
    // switch, not once for the whole process.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    EXPECT_EQ(xcad::interchange::MaxTextBytes(), 2147483647u);
    // Reported once: a second read logs no such line.
    std::vector<std::string> again;
    XCADMappingTable second;
    EXPECT_EQ(Read(envelope, second, &again), S_OK);
    for (const std::string& line : again) {
      EXPECT_EQ(line.find("XCAD_MAX_TEXT_BYTES"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace xcad::test
