// The read report: each refusal gives its status, reason, element and place; a successful read
// gives its counts and form; and the report's read is the plain read (same status, table and
// lines). Run twice: with the logger on, and with it off.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "InterchangeTestSupport.h"
#include "TestSupport.h"
#include "VRNOmxJsonInternal.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"

namespace xcad::test {
namespace {

// A text with its bytes above 0x7E and below 0x20 as \xNN, for failure messages.
std::string JsonQuoteForTest(const std::string& text) {
  // Works byte by byte, so a two-byte character such as "é" (C3 A9) comes out as \xC3\xA9. Quotes
  // and backslashes pass through unchanged: the result is for reading in a message, not for
  // parsing back.
  std::string out;
  for (const char c : text) {
    // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, and the
    // format below would get a sign-extended value instead of two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      // An escape takes four characters and the terminator, five bytes in all, so eight are
      // enough.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

// The parameter: whether the logger is on.
class ReadReport : public ::testing::TestWithParam<bool> {
 protected:
  // A member rather than a local in each test, so that the switch is set before the test body
  // starts and held until it has ended.
  const ScopedSwitches switches_{{"ActivateXCADLogger", GetParam() ? "1" : nullptr}};
};

// Builds one element in the single-quoted shorthand that Doc later passes through Json. The extra
// text goes in just before the closing brace, so it must start with its own comma, as in
// ",'Instances':[...]". The cases search for the opening "{'xCADId':'B'" to find an element, so
// xCADId has to stay the first key and TesmoId the second.
std::string Ref(const std::string& id, const std::string& tesmo, bool local,
                const std::string& extra = "") {
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo +
         "','IsLocal':" + (local ? "true" : "false") + ",'XCADSynchroStamp':'V3:QUJD'" + extra +
         "}";
}

// An instance in the same shorthand as Ref. RefId is fixed to 'R', which no document here defines
// as a reference; SuccessGivesCountsAndForm still expects such instances to be read with S_OK.
std::string Inst(const std::string& id, const std::string& tesmo) {
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo +
         "','RefId':'R','IsLocal':true,'XCADSynchroStamp':'V3:QUJD'}";
}

std::string Doc(const std::string& references, int version = 12) {
  return Json("{'version':" + std::to_string(version) + ",'References':[" + references + "]}");
}

// Gets the enveloped form by reading the text into a table and writing that table out again.
// Neither step's outcome is checked, so the text must be one the reader accepts; a document that
// is to be refused has to be wrapped another way, as EachRefusalNamesItsKind does. The captures
// keep log lines out of the test's own output.
std::string Envelope(const std::string& json) {
  XCADMappingTable table;
  CaptureStdout([&] {
    XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(json), VRNBaseUnknown(), table);
  });
  std::string envelope;
  CaptureStdout([&] { envelope = XCADMappingParser::TranslateToString(table).Utf8(); });
  return envelope;
}

// One read through each overload, with what it printed and what a sink would have seen.
struct Reading {
  // Set inside the captured lambda of ReadWith, so it has no value before that has run.
  HRESULT status;
  std::string table;
  std::string output;
  // Stays as constructed when the plain overload was used.
  XCADMappingReadReport report;
};

// Each call starts from a new, empty table, so two readings of one text can be compared without
// the first affecting the second. The table is described after the capture has ended, so that
// output holds only what the read itself printed.
Reading ReadWith(const std::string& text, bool with_report) {
  Reading reading;
  XCADMappingTable table;
  reading.output = CaptureStdout([&] {
    reading.status = with_report
                         ? XCADMappingParser::TranslateToMappingTable(
                               VRNUnicodeString(text), VRNBaseUnknown(), table, reading.report)
                         : XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text),
                                                                      VRNBaseUnknown(), table);
  });
  reading.table = Describe(table);
  return reading;
}

struct Case {
  const char* name;
  std::string text;
  // Compared only as failed or not failed; the exact code is checked against the plain read
  // instead.
  HRESULT status;
  // Searched as substrings, so the wording around them may change without breaking the case.
  std::vector<std::string> words;  // each in the reason
  std::string xcad_id;
  std::string at;  // the text where reading stopped (its first occurrence); "" when unknown
  // The version the report should hold even though the read was refused; -1 when none was read, as
  // for a damaged envelope or a version given as text.
  int version;
};

const std::string kPretty =
    "{\n  \"version\": 12,\n  \"References\": [\n    {\"xCADId\": \"A\" \"TesmoId\": \"T\"}\n  "
    "]\n}";

TEST_P(ReadReport, Refusals) {
  const std::string two = Doc(Ref("A", "TA", true) + "," + Ref("B", "TB", true));
  const std::string envelope = Envelope(two);
  // The envelope reads V12:size:payload. The first colon is at index 3, so the search from index 4
  // finds the second one, and the payload starts right after it. The cases below put a false size
  // in front of this sound payload.
  const std::string payload = envelope.substr(envelope.find(':', 4) + 1);
  // Since a place is looked up by the first occurrence of its text, that text must be unique to
  // the refused element. When two elements share an xCADId, the lookup therefore includes the
  // TesmoId: "A" with "TB" finds element 2, while "A" alone would find element 1.
  const Case cases[] = {
      {"same xCADId",
       Doc(Ref("A", "TA", true) + "," + Ref("A", "TB", true)),
       E_FAIL,
       {"Reference \"A\"", "element 2", "XCAD identifier \"A\"", "\"TA\""},
       "A",
       Json("{'xCADId':'A','TesmoId':'TB'"),
       12},
      {"same TesmoId",
       Doc(Ref("A", "TA", true) + "," + Ref("B", "TA", true)),
       E_FAIL,
       {"Reference \"B\"", "PLM identifier \"TA\"", "reference \"A\""},
       "B",
       Json("{'xCADId':'B'"),
       12},
      {"two roots",
       Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", false)),
       E_FAIL,
       {"Reference \"B\"", "second root", "\"A\""},
       "B",
       Json("{'xCADId':'B'"),
       12},
      {"instances share a TesmoId",
       Doc(Ref("A", "TA", true,
               ",'Instances':[" + Inst("I1", "TI") + "," + Inst("I2", "TI") + "]")),
       E_FAIL,
       {"Instance \"I2\"", "element 2", "reference \"A\"", "PLM identifier \"TI\"", "\"I1\""},
       "I2",
       Json("{'xCADId':'I2'"),
       12},
      {"instances share an xCADId",
       Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I", "T1") + "," + Inst("I", "T2") + "]")),
       E_FAIL,
       {"Instance \"I\"", "XCAD identifier \"I\"", "\"T1\""},
       "I",
       Json("{'xCADId':'I','TesmoId':'T2'"),
       12},
      {"reference without xCADId",
       Doc("{'TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'V3:Q'}"),
       E_FAIL,
       {"Reference (element 1", "\"xCADId\""},
       "",
       Json("{'TesmoId'"),
       12},
      {"reference without TesmoId",
       Doc("{'xCADId':'A','IsLocal':true,'XCADSynchroStamp':'V3:Q'}"),
       E_FAIL,
       {"Reference \"A\"", "\"TesmoId\""},
       "A",
       Json("{'xCADId':'A'"),
       12},
      {"reference without IsLocal",
       Doc("{'xCADId':'A','TesmoId':'T','XCADSynchroStamp':'V3:Q'}"),
       E_FAIL,
       {"Reference \"A\"", "\"IsLocal\""},
       "A",
       Json("{'xCADId':'A'"),
       12},
      {"reference without stamp key",
       Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true}"),
       E_FAIL,
       {"Reference \"A\"", "\"XCADSynchroStamp\""},
       "A",
       Json("{'xCADId':'A'"),
       12},
      {"version 9 reference without IsSetXSS",
       Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'CEStamp':'c'}", 9),
       E_FAIL,
       {"Reference \"A\"", "\"IsSetXSS\""},
       "A",
       Json("{'xCADId':'A'"),
       9},
      {"instance without RefId",
       Doc(Ref("A", "TA", true,
               ",'Instances':[{'xCADId':'I','TesmoId':'T','IsLocal':true,"
               "'XCADSynchroStamp':'V3:Q'}]")),
       E_FAIL,
       {"Instance \"I\"", "reference \"A\"", "\"RefId\""},
       "I",
       Json("{'xCADId':'I'"),
       12},
      {"no stamp at all",
       Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'','CEStamp':''}"),
       E_FAIL,
       {"Reference \"A\"", "no stamp"},
       "A",
       Json("{'xCADId':'A'"),
       12},
      {"element not an object",
       Doc(Ref("A", "TA", true) + ", 7"),
       E_FAIL,
       {"Element 2", "not an object"},
       "",
       "7]",
       12},
      {"instance not an object",
       Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I1", "T1") + ", 'x']")),
       E_FAIL,
       {"Element 2 of the \"Instances\" of reference \"A\"", "not an object"},
       "",
       "\"x\"]",
       12},
      {"Instances not an array",
       Doc(Ref("A", "TA", true, ",'Instances':7")),
       E_FAIL,
       {"Reference \"A\"", "\"Instances\"", "not an array"},
       "A",
       Json("{'xCADId':'A'"),
       12},
      {"version 5", Doc("", 5), E_FAIL, {"Version 5", "not supported"}, "", "", 5},
      {"version 13", Doc("", 13), E_FAIL, {"Version 13", "not supported"}, "", "", 13},
      {"version as text",
       Json("{'version':'12','References':[]}"),
       E_FAIL,
       {"\"version\""},
       "",
       "",
       -1},
      {"no References", Json("{'version':12}"), E_FAIL, {"\"References\""}, "", "", 12},
      {"References not an array",
       Json("{'version':12,'References':{}}"),
       E_FAIL,
       {"\"References\"", "not an array"},
       "",
       "",
       12},
      {"version 6 with two references",
       Json("{'version':6,'References':{'A':{'TesmoId':'T'},'B':{'TesmoId':'U'}}}"),
       E_FAIL,
       {"version 6", "2 references"},
       "",
       "",
       6},
      {"version 6 reference without TesmoId",
       Json("{'version':6,'References':{'A':{'CEStamp':'c'}}}"),
       E_FAIL,
       {"Reference \"A\"", "\"TesmoId\""},
       "A",
       "",
       6},
      {"envelope announcing too few bytes",
       "V12:10:" + payload,
       E_FAIL,
       {"envelope", "10 bytes"},
       "",
       "",
       -1},
      {"envelope of size 0", "V12:0:" + payload, E_FAIL, {"envelope", "size of 0"}, "", "", -1},
      {"envelope that is not Base64", "V12:99:%%%%", E_FAIL, {"envelope", "Base64"}, "", "", -1},
      {"not json", "hello", E_FAIL, {"not JSON"}, "", "hello", -1},
      {"empty object", "{}", E_FAIL, {"not an object with members"}, "", "", -1},
      {"cut short", two.substr(0, 40), E_FAIL, {"not JSON"}, "", "", -1},
  };
  for (const Case& c : cases) {
    const Reading plain = ReadWith(c.text, false);
    const Reading reported = ReadWith(c.text, true);
    const XCADMappingReadReport& report = reported.report;
    // The two overloads are held to each other here, before the report's own fields are looked at:
    // asking for a report must change neither the result nor the printed lines.
    EXPECT_EQ(reported.status, plain.status) << c.name;
    EXPECT_EQ(reported.table, plain.table) << c.name;
    EXPECT_EQ(reported.output, plain.output) << c.name;
    EXPECT_EQ(report.status, reported.status) << c.name;
    EXPECT_EQ(FAILED(reported.status), FAILED(c.status)) << c.name;
    for (const std::string& word : c.words) {
      EXPECT_NE(report.reason.Utf8().find(word), std::string::npos)
          << c.name << ": " << report.reason.Utf8();
    }
    EXPECT_EQ(report.xcadId.Utf8(), c.xcad_id) << c.name;
    EXPECT_EQ(report.version, c.version) << c.name;
    // Among these texts only the enveloped ones start with V. A damaged envelope is still expected
    // to be reported as enveloped.
    EXPECT_EQ(report.enveloped, c.text[0] == 'V') << c.name;
    // The texts with a known place are single-line ASCII, so the line is 1 and the column is the
    // offset plus one: offsets count from 0 and columns from 1. "hello" fails at offset 0, column
    // 1.
    if (!c.at.empty()) {
      EXPECT_EQ(report.offset, static_cast<long long>(c.text.find(c.at))) << c.name;
      EXPECT_EQ(report.line, 1) << c.name;
      EXPECT_EQ(report.column, report.offset + 1) << c.name;
    } else if (c.name != std::string("cut short")) {
      EXPECT_EQ(report.offset, -1) << c.name;
      EXPECT_EQ(report.line, 0) << c.name;
    }
  }
}

TEST_P(ReadReport, PlacesOnPrettyPrintedTexts) {
  // A syntax error on line 4: the member after "A" lacks its comma.
  XCADMappingTable table;
  // Used for both reads of this test, so the second read must replace what the first one left.
  XCADMappingReadReport report;
  EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(kPretty), VRNBaseUnknown(),
                                                       table, report),
            E_FAIL);
  EXPECT_NE(report.reason.Utf8().find("not JSON"), std::string::npos) << report.reason.Utf8();
  EXPECT_EQ(report.line, 4);
  EXPECT_EQ(report.column, 20);
  EXPECT_EQ(report.offset, static_cast<long long>(kPretty.find("\"TesmoId\"")));

  // A refused element on line 5, after a non-ASCII identifier on line 4: columns count
  // characters.
  const std::string text =
      "{\n  \"version\": 12,\n  \"References\": [\n"
      "    {\"xCADId\": \"\xC3\xA9\", \"TesmoId\": \"T\", \"IsLocal\": true, "
      "\"XCADSynchroStamp\": \"V3:Q\"},\n"
      "      {\"xCADId\": \"B\", \"TesmoId\": \"T\", \"IsLocal\": true, \"XCADSynchroStamp\": "
      "\"V3:Q\"}\n  ]\n}";
  // A separate table for the second text. Its two elements share the TesmoId "T", so the second
  // element is the one refused.
  XCADMappingTable second;
  EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                       second, report),
            E_FAIL);
  EXPECT_EQ(report.xcadId.Utf8(), "B");
  EXPECT_EQ(report.line, 5);
  // Six spaces stand before the element, so its brace is in column 7.
  EXPECT_EQ(report.column, 7);
  // The first element had been accepted before the second was refused, and the count of a refused
  // read includes it.
  EXPECT_EQ(report.references, 1);
}

TEST_P(ReadReport, SuccessGivesCountsAndForm) {
  // Reference A is the root (IsLocal false) and carries two instances; B is local, since a second
  // root would be refused.
  const std::string json = Doc(
      Ref("A", "TA", false, ",'Instances':[" + Inst("I1", "T1") + "," + Inst("I2", "T2") + "]") +
      "," + Ref("B", "TB", true));
  // The same document as plain text and as an envelope, then a version 8 document with one
  // reference and no instances.
  for (const std::string& text : {json, Envelope(json), Doc(Ref("B", "TB", true), 8)}) {
    XCADMappingTable table;
    // Its identifiers differ from those in the texts, so it cannot cause a duplicate when they are
    // read into the same table.
    XCADMappingReference held(VRNUnicodeString("H"), VRNUnicodeString("TH"),
                              VRNUnicodeString("V3:QUJD"), VRNUnicodeString("null"), true);
    table.AddReference(held);
    XCADMappingReadReport report;
    // A successful read has to clear this, so that a report can be used again without an old
    // reason showing.
    report.reason = "left from before";
    ASSERT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                         table, report),
              S_OK);
    EXPECT_EQ(report.status, S_OK);
    EXPECT_EQ(report.reason.Utf8(), "");
    EXPECT_EQ(report.offset, -1);
    EXPECT_EQ(report.line, 0);
    // Searches the text itself. The envelope does not show its version in this form, so it falls
    // into the version 12 branch, which is right for it.
    const bool v8 = text.find("\"version\":8") != std::string::npos;
    EXPECT_EQ(report.version, v8 ? 8 : 12);
    EXPECT_EQ(report.enveloped, text[0] == 'V');
    EXPECT_EQ(report.references, v8 ? 1 : 2);  // the reference held before does not count
    EXPECT_EQ(report.instances, v8 ? 0 : 2);
  }
}

// Every text the reader meets: the report's read leaves what the plain read leaves.
TEST_P(ReadReport, ReadsAsThePlainOperation) {
  for (const std::string& text : ReaderTexts()) {
    const Reading plain = ReadWith(text, false);
    const Reading reported = ReadWith(text, true);
    EXPECT_EQ(reported.status, plain.status) << text;
    EXPECT_EQ(reported.table, plain.table) << text;
    EXPECT_EQ(reported.output, plain.output) << text;
    // The reason is empty exactly when the read succeeded, so a caller may tell the two apart by
    // it.
    EXPECT_EQ(reported.report.reason.IsEmpty(), SUCCEEDED(plain.status)) << text;
  }
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

// The kind of every refusal, in every version and through the envelope: the same kind whether
// the text is read as it is parsed or through its document.
TEST_P(ReadReport, EachRefusalNamesItsKind) {
  using C = XCADMappingReadCause;
  const std::string dup = Doc(Ref("A", "TA", true) + "," + Ref("A", "TB", true));
  const std::string envelope = Envelope(Doc(Ref("A", "TA", true) + "," + Ref("B", "TB", true)));
  const std::string payload = envelope.substr(envelope.find(':', 4) + 1);
  // Starts with a comma because it is passed as the extra text of Ref.
  const std::string inst = ",'Instances':[" + Inst("I", "T1") + "," + Inst("I", "T2") + "]";
  // Left open on purpose: each case adds the value of References and the closing braces. In
  // version 6 that value is an object keyed by identifier, not an array.
  const std::string v6 = "{'version':6,'References':";
  VRNUnicodeString wrapped;
  // Envelope cannot wrap this document, since it goes through a table and the duplicate would be
  // refused on the way. FormatMappingTable is expected to wrap it with the duplicate still inside.
  CaptureStdout([&] { XCADMappingParser::FormatMappingTable(VRNUnicodeString(dup), wrapped); });
  const std::string wrapped_dup = wrapped.Utf8();
  // If the text came back without an envelope, the "enveloped refusal" case would only repeat the
  // plain duplicate case and pass without testing the envelope.
  ASSERT_EQ(wrapped_dup[0], 'V');
  // Some cases settle which kind wins. A missing TesmoId counts before an IsLocal of the wrong
  // type, and an empty stamp counts as a missing key. An empty object is an unsupported version
  // because it has none, while an array is already of the wrong type. Two references in version 6
  // fall under kOther.
  const struct {
    const char* name;
    std::string text;
    C cause;
  } cases[] = {
      {"read", Doc(Ref("A", "TA", true)), C::kNone},
      {"same xCADId", dup, C::kDuplicateId},
      {"same xCADId, a number the parse hands back",
       Doc(Ref("A", "TA", true, ",'x':1.5") + "," + Ref("A", "TB", true)), C::kDuplicateId},
      {"instances share an xCADId", Doc(Ref("A", "TA", true, inst)), C::kDuplicateId},
      {"two roots", Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", false)), C::kSecondRoot},
      {"no TesmoId", Doc("{'xCADId':'A','IsLocal':true,'XCADSynchroStamp':'V3:Q'}"),
       C::kMissingKey},
      {"IsLocal as text",
       Doc("{'xCADId':'A','TesmoId':'T','IsLocal':'yes','XCADSynchroStamp':'V3:Q'}"),
       C::kWrongType},
      {"IsLocal as text, TesmoId missing",
       Doc("{'xCADId':'A','IsLocal':'yes','XCADSynchroStamp':'V3:Q'}"), C::kMissingKey},
      {"no stamp", Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':''}"),
       C::kMissingKey},
      {"element not an object", Doc(Ref("A", "TA", true) + ",7"), C::kWrongType},
      {"instance not an object", Doc(Ref("A", "TA", true, ",'Instances':[1]")), C::kWrongType},
      {"Instances not an array", Doc(Ref("A", "TA", true, ",'Instances':{}")), C::kWrongType},
      {"no References", Json("{'version':12}"), C::kMissingKey},
      {"References not an array", Json("{'version':12,'References':7}"), C::kWrongType},
      {"version 7 without TesmoId", Doc("{'xCADId':'A','IsLocal':true,'CEStamp':'c'}", 7),
       C::kMissingKey},
      {"version 8, same TesmoId", Doc(Ref("A", "T", true) + "," + Ref("B", "T", true), 8),
       C::kDuplicateId},
      {"version 9 without IsSetXSS",
       Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'CEStamp':'c'}", 9), C::kMissingKey},
      {"version 10 instance without IsSetXSS",
       Doc(Ref("A", "TA", true, ",'IsSetXSS':true,'Instances':[" + Inst("I", "T1") + "]"), 10),
       C::kMissingKey},
      {"version 11, two roots", Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", false), 11),
       C::kSecondRoot},
      {"version 6, two references", Json(v6 + "{'A':{'TesmoId':'T'},'B':{'TesmoId':'U'}}}"),
       C::kOther},
      {"version 6 without TesmoId", Json(v6 + "{'A':{'CEStamp':'c'}}}"), C::kMissingKey},
      {"version 6, TesmoId a number", Json(v6 + "{'A':{'TesmoId':1,'CEStamp':'c'}}}"),
       C::kWrongType},
      {"version 6 reference not an object", Json(v6 + "{'A':1}}"), C::kWrongType},
      {"version 6 References not an object", Json(v6 + "[]}"), C::kWrongType},
      {"version 6 RefInstances not an object",
       Json(v6 + "{'A':{'TesmoId':'T','CEStamp':'c'}},'RefInstances':1}"), C::kWrongType},
      {"version 6, instances share a TesmoId",
       Json(v6 + "{'A':{'TesmoId':'T','CEStamp':'c'}},'RefInstances':{'I':{'TesmoId':'U',"
                 "'RefId':'A','CEStamp':'c'},'J':{'TesmoId':'U','RefId':'A','CEStamp':'c'}}}"),
       C::kDuplicateId},
      {"version 5", Doc("", 5), C::kUnsupportedVersion},
      {"version 13", Doc("", 13), C::kUnsupportedVersion},
      {"version as text", Json("{'version':'12','References':[]}"), C::kUnsupportedVersion},
      {"no version", Json("{'References':[]}"), C::kUnsupportedVersion},
      {"empty object", "{}", C::kUnsupportedVersion},
      {"array", "[]", C::kWrongType},
      {"not json", "hello", C::kNotJson},
      {"empty", "", C::kNotJson},
      {"cut short", dup.substr(0, 30), C::kNotJson},
      {"a NUL", Json("{'version':12,'References':[]}") + std::string(1, '\0'), C::kNotJson},
      {"not UTF-8", Json("{'version':12,'x':'\xC3('}"), C::kNotJson},
      {"enveloped refusal", wrapped_dup, C::kDuplicateId},
      {"envelope announcing too few bytes", "V12:10:" + payload, C::kDamagedEnvelope},
      {"envelope of size 0", "V12:0:" + payload, C::kDamagedEnvelope},
      {"envelope that is not Base64", "V12:99:%%%%", C::kDamagedEnvelope},
      {"envelope of damaged data", "V12:99:AAAAAAAA", C::kDamagedEnvelope},
  };
  for (const auto& c : cases) {
    XCADMappingTable table;
    XCADMappingReadReport report;
    CaptureStdout([&] {
      // The returned status is not kept; the check below uses the one in the report.
      XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(c.text), VRNBaseUnknown(), table,
                                                 report);
    });
    EXPECT_EQ(report.cause, c.cause) << c.name << ": " << report.reason.Utf8() << " ("
                                     << XCADMappingReadCauseName(report.cause) << ")";
    // Ties the cause to the status in both directions: a failure must name a cause, and a success
    // must leave kNone.
    EXPECT_EQ(FAILED(report.status), c.cause != C::kNone) << c.name;
  }
}

// Where a text that is not JSON is at fault: the first fault in the order of the text, found
// without reading past its end (the texts are cut inside a string, after a UTF-8 lead byte).
TEST_P(ReadReport, NotJsonNamesTheFirstFault) {
  // 39 bytes that end just inside an open string, so a byte added to them is at offset 39 and
  // column 40.
  const std::string head = "{\"version\":12,\"References\":[{\"xCADId\":\"";
  ASSERT_EQ(head.size() + 1, 40u);
  struct Place {
    std::string text;
    std::vector<std::string> words;
    // The empty text has no place, hence -1 with line and column 0.
    long long offset;
    int line, column;
  };
  std::vector<Place> places = {
      {"", {"empty"}, -1, 0, 0},
      {std::string("{\"version\" 12,\n \"References\": [],\n \"x\": \"") + '\0' + "\"}",
       {"colon"},
       11,
       1,
       12},
      {std::string("{\"version\": 12,\n \"References\": [],\n \"x\": \"") + '\0' + "\"}",
       {"NUL"},
       42,
       3,
       8},
      {"{\"version\": 12, \"x\": \"\xC3\xA9\xFF\"}", {"UTF-8"}, 24, 1, 24},
  };
  // Adds one text for each byte from 0x80 to 0xFF, whether or not it can start a UTF-8 sequence.
  // The fault is expected at that byte, not at the end of the text. The counter is an int because
  // an unsigned char could never exceed 0xFF and the loop would not end.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    places.push_back({head + static_cast<char>(lead),
                      {"not JSON"},
                      static_cast<long long>(head.size()),
                      1,
                      static_cast<int>(head.size()) + 1});
  }
  for (const Place& place : places) {
    // Exactly as long as the text, so that a read past its end leaves the allocation.
    std::unique_ptr<char[]> exact(new char[place.text.size()]);
    std::memcpy(exact.get(), place.text.data(), place.text.size());
    XCADMappingTable table;
    XCADMappingReadReport report;
    EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(
                  VRNUnicodeString(std::string_view(exact.get(), place.text.size())),
                  VRNBaseUnknown(), table, report),
              E_FAIL);
    for (const std::string& word : place.words) {
      EXPECT_NE(report.reason.Utf8().find(word), std::string::npos)
          << report.reason.Utf8() << " for " << JsonQuoteForTest(place.text);
    }
    EXPECT_EQ(report.cause, XCADMappingReadCause::kNotJson) << JsonQuoteForTest(place.text);
    EXPECT_EQ(report.offset, place.offset) << JsonQuoteForTest(place.text);
    EXPECT_EQ(report.line, place.line) << JsonQuoteForTest(place.text);
    // The text with "é" before the bad byte shows how offset and column differ: the offset counts
    // bytes and the column characters. The byte FF is at offset 24, which would be column 25
    // counted in bytes, but "é" takes two bytes and one column, so column 24 is expected.
    EXPECT_EQ(report.column, place.column) << JsonQuoteForTest(place.text);
  }
}

TEST_P(ReadReport, TextCutShortStopsAtItsEnd) {
  // The cut falls inside the string value of xCADId, with no wrong byte before it.
  const std::string text = Doc(Ref("A", "TA", true)).substr(0, 40);
  XCADMappingTable table;
  XCADMappingReadReport report;
  EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                       table, report),
            E_FAIL);
  EXPECT_NE(report.reason.Utf8().find("not JSON"), std::string::npos) << report.reason.Utf8();
  // One past the last byte, which is at offset 39: when the text simply ends too early, the place
  // is its end.
  EXPECT_EQ(report.offset, 40);
  EXPECT_EQ(report.line, 1);
  EXPECT_EQ(report.column, 41);
}

// Runs each TEST_P of this suite twice, the later EachRefusalNamesItsKind included. The plain TEST
// cases further down do not use the fixture and run once, without its switch.
INSTANTIATE_TEST_SUITE_P(Logger, ReadReport, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Becomes the suffix of the test name, so it may hold only characters
                           // that are valid there, and the two must differ.
                           return info.param ? "On" : "Off";
                         });

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

// A sink that ignores what it is given. It is there so that a sink is set and the read has
// somewhere to send its lines.
void Drop(void*, const VRNUnicodeString&, const VRNUnicodeString&) {}

// A read parses its text once, refused or not, with a report asked for and with the log lines
// wanted (the input's indented text and the place of a refusal come from that one parse).
TEST(ReadReport, TextIsParsedOnce) {
  // Covers reads that end in different ways: duplicates, an element that is not an object, a
  // missing key, an unusable version, a bad byte, a cut text, an array and a success. In the third
  // text the version comes after the references, so the reader meets the elements before it knows
  // the version.
  const std::string texts[] = {
      Doc(Ref("A", "TA", true) + "," + Ref("A", "TB", true)),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I", "T1") + "," + Inst("I", "T2") + "]")),
      Json("{'References':[" + Ref("A", "TA", true) + ",7],'version':12}"),
      Json("{'version':6,'References':{'A':{'CEStamp':'c'}}}"),
      Json("{'version':'12','References':[]}"),
      "{\"version\":12,\"References\":[{\"xCADId\":\"\xff\"}]}",
      Doc(Ref("A", "TA", true)).substr(0, 40),
      "[]",
      Doc(Ref("A", "TA", true)),
  };
  // The pass without a sink comes first, before Drop has been set.
  for (const bool lines : {false, true}) {
    if (lines) XCADLogger::SetSink(&Drop, nullptr);
    for (const std::string& text : texts) {
      for (const bool with_report : {false, true}) {
        XCADMappingTable table;
        XCADMappingReadReport report;
        // The counter keeps running across reads, so only its growth over one read says anything.
        const std::uint64_t before = xcad::json::TextParses();
        if (with_report) {
          XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                     table, report);
        } else {
          XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                     table);
        }
        EXPECT_EQ(xcad::json::TextParses() - before, 1u)
            << text << " report " << with_report << " lines " << lines;
      }
    }
    // Takes the sink away again, so that Drop does not stay set for tests that run later in the
    // same process.
    XCADLogger::SetSink(nullptr, nullptr);
  }
}

}  // namespace
}  // namespace xcad::test

namespace xcad::test {
namespace {

// The place of a refusal is counted in the text as it was given, also when its escapes were
// decoded in place by the parse (an escaped line end is not a line).
TEST(ReadReport, PlacesCountTheTextAsGiven) {
  // The C++ "\\n" puts a backslash and an n into the text, so its first identifier holds two
  // escaped line ends and no real one. The second element repeats the TesmoId "T" and is refused.
  const std::string text =
      "{\"version\": 12, \"References\": [\n"
      "  {\"xCADId\": \"a\\nb\\nc\", \"TesmoId\": \"T\", \"IsLocal\": true, "
      "\"XCADSynchroStamp\": \"V3:Q\"},\n"
      "  {\"xCADId\": \"B\", \"TesmoId\": \"T\", \"IsLocal\": true, \"XCADSynchroStamp\": "
      "\"V3:Q\"}\n]}";
  XCADMappingTable table;
  XCADMappingReadReport report;
  EXPECT_EQ(XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(),
                                                       table, report),
            E_FAIL);
  EXPECT_EQ(report.xcadId.Utf8(), "B");
  EXPECT_EQ(report.offset, static_cast<long long>(text.find("{\"xCADId\": \"B\"")));
  EXPECT_EQ(report.line, 3);
  // The element is indented by two spaces.
  EXPECT_EQ(report.column, 3);
}

}  // namespace
}  // namespace xcad::test
