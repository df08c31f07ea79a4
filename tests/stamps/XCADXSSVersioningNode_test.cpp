// The stamp and stamp version of mapping JSON nodes, for the combinations of "CEStamp",
// "XCADSynchroStamp" and "IsSetXSS".
#include <gtest/gtest.h>

#include <string>

#include "StampTestSupport.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"
#include "XCADSynchroStampServices.h"
#include "XCADXSSVersioning.h"

namespace {

constexpr const char* kCE = "CESv1(x'ABC')";
constexpr const char* kUntouched = "untouched";

// Replaces the tokens $Dc (bare stamp derived from kCE) and $D0 (derived from the empty text).
std::string Expand(std::string text) {
  const std::string dc = xcad::test::DigestBase64(std::string("cestamp") + kCE).Utf8();
  const std::string d0 = xcad::test::DigestBase64("cestamp").Utf8();
  for (const auto& [token, value] : {std::pair<std::string, std::string>{"$Dc", dc}, {"$D0", d0}}) {
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token)) {
      text.replace(at, token.size(), value);
    }
  }
  return text;
}

VRNOmxJsonObject Node(const char* ce, const char* xss, const char* is_set) {
  std::string json = "{";
  auto member = [&json](const char* key, const char* value) {
    if (value == nullptr) return;
    if (json.size() > 1) json += ",";
    json += std::string("\"") + key + "\":" + value;
  };
  member("CEStamp", ce);
  member("XCADSynchroStamp", xss);
  member("IsSetXSS", is_set);
  json += "}";
  VRNOmxJsonObject node;
  EXPECT_GE(node.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(Expand(json)))), 0) << json;
  return node;
}

TEST(XSSVersioningNodeTest, StampParserTable) {
  // JSON values of the three members (null: absent); the expected version and bare stamp.
  const std::string ce = std::string("\"") + kCE + "\"";
  const struct {
    const char* ce;
    const char* xss;
    const char* is_set;
    int version;
    const char* stamp;
  } cases[] = {
      // Neither stamp: -1, caller's stamp untouched.
      {nullptr, nullptr, nullptr, -1, kUntouched},
      {nullptr, nullptr, "true", -1, kUntouched},
      {"\"\"", "\"\"", "true", -1, kUntouched},  // empty texts count as absent
      {"42", "7", "true", -1, kUntouched},       // so do values that are not text
      // Only a CE stamp: version 0 and the stamp derived from it.
      {ce.c_str(), nullptr, nullptr, 0, "$Dc"},
      {ce.c_str(), "\"\"", "true", 0, "$Dc"},
      {ce.c_str(), "7", "false", 0, "$Dc"},
      // A versioned stamp: its version and bare stamp, whatever the rest says.
      {nullptr, "\"V5:QUJDREVG\"", nullptr, 5, "QUJDREVG"},
      {ce.c_str(), "\"V5:QUJDREVG\"", "true", 5, "QUJDREVG"},
      {ce.c_str(), "\"V3:QUJDREVG\"", "false", 3, "QUJDREVG"},
      {ce.c_str(), "\"V0XSS:QUJDREVG\"", "true", 0, "QUJDREVG"},
      {nullptr, "\"V0:QUJDREVG\"", "true", 0, "QUJDREVG"},
      {nullptr, "\"V3:\"", nullptr, 3, ""},  // what the writer writes for an empty stamp
      {ce.c_str(), "\"V0XSS:\"", nullptr, 0, ""},
      // An unversioned stamp equal to the CE-derived one: 0, even with "IsSetXSS" true.
      {ce.c_str(), "\"$Dc\"", "true", 0, "$Dc"},
      {nullptr, "\"$D0\"", "true", 0, "$D0"},  // no CE stamp: derived from the empty text
      {"42", "\"$D0\"", nullptr, 0, "$D0"},
      // An unversioned stamp that differs: 2 with "IsSetXSS" true, else 1.
      {ce.c_str(), "\"$D0\"", "true", 2, "$D0"},
      {ce.c_str(), "\"QUJDREVG\"", "true", 2, "QUJDREVG"},
      {ce.c_str(), "\"QUJDREVG\"", "false", 1, "QUJDREVG"},
      {ce.c_str(), "\"QUJDREVG\"", nullptr, 1, "QUJDREVG"},
      {ce.c_str(), "\"QUJDREVG\"", "\"true\"", 1, "QUJDREVG"},
      {nullptr, "\"QUJDREVG\"", "true", 2, "QUJDREVG"},
      {nullptr, "\"QUJDREVG\"", nullptr, 1, "QUJDREVG"},
      {"\"\"", "\"QUJDREVG\"", "1", 1, "QUJDREVG"},
      // Texts without a recognized prefix are unversioned and kept whole.
      {ce.c_str(), "\"V-1:QUJDREVG\"", "false", 1, "V-1:QUJDREVG"},
      {ce.c_str(), "\"v3:QUJDREVG\"", "true", 2, "v3:QUJDREVG"},
  };
  for (const auto& c : cases) {
    const std::string label = std::string("CEStamp=") + (c.ce ? c.ce : "-") +
                              " XCADSynchroStamp=" + (c.xss ? c.xss : "-") +
                              " IsSetXSS=" + (c.is_set ? c.is_set : "-");
    const VRNOmxJsonObject node = Node(c.ce, c.xss, c.is_set);
    VRNUnicodeString stamp(kUntouched);
    EXPECT_EQ(XCADXSSVersioning::GetStampParser(node, stamp), c.version) << label;
    EXPECT_EQ(stamp.Utf8(), Expand(c.stamp)) << label;
    const std::string with_version = c.version < 0
                                         ? std::string("V-1:")
                                         : "V" + std::to_string(c.version) + ":" + Expand(c.stamp);
    EXPECT_EQ(XCADXSSVersioning::GetStampWithVersion(node).Utf8(), with_version) << label;
  }
}

TEST(XSSVersioningNodeTest, CEOnlyNodeGivesVersionZeroNotTheCEDerivedForm) {
  const VRNOmxJsonObject node = Node("\"abc\"", nullptr, nullptr);
  VRNUnicodeString derived;
  ASSERT_EQ(XCADSynchroStampServices::GetXSSFromCES("abc", derived), S_OK);
  EXPECT_EQ(XCADXSSVersioning::GetStampWithVersion(node),
            "V0:" + XCADXSSVersioning::GetXSSFromXSSWithVersion(derived));
}

TEST(XSSVersioningNodeTest, WrappedAndBareCEStampsDeriveDifferentStamps) {
  VRNUnicodeString wrapped, bare;
  EXPECT_EQ(XCADXSSVersioning::GetStampParser(Node("\"CESv1(x'abc')\"", nullptr, nullptr), wrapped),
            0);
  EXPECT_EQ(XCADXSSVersioning::GetStampParser(Node("\"abc\"", nullptr, nullptr), bare), 0);
  EXPECT_NE(wrapped, bare);
}

}  // namespace
