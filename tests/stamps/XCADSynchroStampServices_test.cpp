// Stamp computation with generation switched on ("DONOTUSE_ENABLEXSSGEN" set for this
// executable): stamp texts of every value kind, ordering, refusals, CE-derived stamps.
#include "XCADSynchroStampServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "StampTestSupport.h"
#include "TestSupport.h"
#include "VRNIInstance.h"
#include "VRNIList.h"
#include "VRNListValVRNICkeParm_var.h"
#include "XCADLogger.h"

namespace {

using xcad::test::DigestBase64;
using xcad::test::MakeObject;
using ParmMap = std::map<VRNUnicodeString, VRNICkeParm_var>;

// Checks the exact text behind each stamp by comparing the computed stamp with the digest of an
// expected text. Such a text joins name:SET:value or name:UNSET: entries in name order, with no
// separator. The fixture switches generation on and defines the types; tests then feed parameters
// to the map form through MapStamp, or name the attributes of a knowledge object for the attribute
// form. Since a digest only tells equal from different, the looped cases print a label or the
// expected text on failure. Further tests cover refusals, CE-derived stamps, reference counts and
// reentrant calls.
constexpr double kHuge = std::numeric_limits<double>::max();

class StampTest : public ::testing::Test {
 protected:
  // The order matters for part_instance, which derives from kdr_instance and needs that handle
  // filled first. DefineType finds an existing type again, so repeating this before each test is
  // fine.
  void SetUp() override {
    kdr_instance = xcad::test::DefineType("KDRInstance", VRNIType_var());
    kdr_rep_instance = xcad::test::DefineType("KDRRepInstance", VRNIType_var());
    part_instance = xcad::test::DefineType("StampTestPartInstance", kdr_instance);
    part = xcad::test::DefineType("StampTestPart", VRNIType_var());
  }

  // The map-form stamp of `parameters`; fails the test when the computation fails.
  VRNUnicodeString MapStamp(const ParmMap& parameters) {
    VRNUnicodeString stamp;
    // An EXPECT, because ASSERT macros cannot be used in a function that returns a value. After a
    // failure the caller still gets a stamp and its own comparison runs as well.
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp), S_OK);
    return stamp;
  }

  // Generation on, logger off.
  const xcad::test::ScopedSwitches switches_{{"DONOTUSE_ENABLEXSSGEN", "1"}};
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  VRNCkeParmDictionary* parms = VRNCkeGlobalFunctions::GetParmDictionary();
  VRNIType_var kdr_instance, kdr_rep_instance, part_instance, part;
};

// Changes the very parameter passed in and returns the same handle, so that an unset parameter can
// be written inline in a map or table.
VRNICkeParm_var Unset(const VRNICkeParm_var& parameter) {
  parameter->SetUnset();
  return parameter;
}

// The stamp text of a single parameter named P, for each kind of value.
TEST_F(StampTest, ValueTextsOfEveryKind) {
  VRNListValVRNICkeParm_var ints, empty, null_first, null_middle, mixed, nested, reals;
  ints.Append(factory->CreateInteger("i", 1));
  ints.Append(factory->CreateInteger("i", 2));
  ints.Append(factory->CreateInteger("i", 3));
  // A null item, first or in the middle, empties the text of the whole list: 1, null, 3 gives
  // "P:SET:" and not "1" or "1\a\a3".
  null_first.Append(VRNICkeParm_var());
  null_first.Append(factory->CreateInteger("i", 1));
  null_middle.Append(factory->CreateInteger("i", 1));
  null_middle.Append(VRNICkeParm_var());
  null_middle.Append(factory->CreateInteger("i", 3));
  mixed.Append(factory->CreateString("s", "abc"));
  mixed.Append(factory->CreateInteger("i", 2));
  VRNListValVRNICkeParm_var real_int, int_real, bool_int, int_bool;
  real_int.Append(factory->CreateReal("r", 2.5));
  real_int.Append(factory->CreateInteger("i", 3));
  int_real.Append(factory->CreateInteger("i", 1));
  int_real.Append(factory->CreateReal("r", 2.7));
  bool_int.Append(factory->CreateBoolean("b", VRNCke::True));
  bool_int.Append(factory->CreateInteger("i", 0));
  int_bool.Append(factory->CreateInteger("i", 1));
  int_bool.Append(factory->CreateBoolean("b", VRNCke::True));
  nested.Append(factory->CreateList("l", ints));
  reals.Append(factory->CreateReal("r", 2.04));
  reals.Append(factory->CreateReal("r", -0.75));
  VRNICkeParm_var odd_item = factory->CreateList("P", ints);
  // The extra item is an object, not a parameter, so it is appended through the list value itself.
  // One such item after three good integers is enough to empty the text.
  VRNIList_var(odd_item->Value()->AsObject())->Append(factory->CreateObject(part));
  VRNICkeParm_var set_object = factory->CreateParm("P", part);
  // The value is set, but its type is none of the kinds that have a text, so the entry reads SET
  // with nothing after it rather than UNSET.
  ASSERT_EQ(set_object->Value()->SetObject(factory->CreateObject(part)), S_OK);
  // These types only derive from the real and time types. They show that the kind is found through
  // the supertype: 2.5 gives "2.5" and 7 seconds gives "7000".
  const VRNIType_var length = xcad::test::DefineType("StampTestLength", parms->GetRealType());
  const VRNIType_var stamp_time = xcad::test::DefineType("StampTestDate", parms->GetTimeType());
  VRNICkeParm_var derived_real = factory->CreateParm("P", length);
  ASSERT_EQ(derived_real->Value()->SetReal(2.5), S_OK);
  VRNICkeParm_var derived_time = factory->CreateParm("P", stamp_time);
  ASSERT_EQ(derived_time->Value()->SetTime(VRNTime(7)), S_OK);

  // Times are held in seconds and written in milliseconds. The far time, INT64_MAX seconds, gives
  // 9223372036854775807000, which does not fit in 64 bits, so a plain 64-bit multiplication by
  // 1000 would break this case; zero must still give "0". In mixed lists the first item's kind
  // decides: after an integer, the real 2.7 is cut to 2, and after a boolean, the integer 0
  // becomes FALSE.
  const struct {
    const char* label;
    VRNICkeParm_var parameter;
    std::string text;
  } cases[] = {
      {"string", factory->CreateString("P", "xyz"), "P:SET:xyz"},
      {"empty string", factory->CreateString("P", ""), "P:SET:"},
      {"integer", factory->CreateInteger("P", 7), "P:SET:7"},
      {"negative integer", factory->CreateInteger("P", -42), "P:SET:-42"},
      {"zero", factory->CreateInteger("P", 0), "P:SET:0"},
      {"real pi", factory->CreateReal("P", 3.14159), "P:SET:3.1"},
      {"real whole", factory->CreateReal("P", 12), "P:SET:12.0"},
      {"real -1.96", factory->CreateReal("P", -1.96), "P:SET:-2.0"},
      {"real 2.04", factory->CreateReal("P", 2.04), "P:SET:2.0"},
      {"real 1.96", factory->CreateReal("P", 1.96), "P:SET:2.0"},
      {"derived real", derived_real, "P:SET:2.5"},
      {"true", factory->CreateBoolean("P", VRNCke::True), "P:SET:TRUE"},
      {"non-zero boolean", factory->CreateBoolean("P", 2), "P:SET:TRUE"},
      {"false", factory->CreateBoolean("P", VRNCke::False), "P:SET:FALSE"},
      {"time one second", factory->CreateTime("P", VRNTime(1)), "P:SET:1000"},
      {"time before epoch", factory->CreateTime("P", VRNTime(-5)), "P:SET:-5000"},
      {"time epoch", factory->CreateTime("P", VRNTime(0)), "P:SET:0"},
      {"time far", factory->CreateTime("P", VRNTime(INT64_MAX)), "P:SET:9223372036854775807000"},
      {"derived time", derived_time, "P:SET:7000"},
      {"enumeration", factory->CreateEnumeration("P", 3), "P:SET:3"},
      {"list of integers", factory->CreateList("P", ints), "P:SET:1\a2\a3"},
      {"list of reals", factory->CreateList("P", reals), "P:SET:2.0\a-0.8"},
      {"empty list", factory->CreateList("P", empty), "P:SET:"},
      {"list null first", factory->CreateList("P", null_first), "P:SET:"},
      {"list null middle", factory->CreateList("P", null_middle), "P:SET:"},
      {"list non-parameter item", odd_item, "P:SET:"},
      {"list of lists", factory->CreateList("P", nested), "P:SET:"},
      // The first item's kind renders every item: the integer item is read as a string, which
      // an integer value is not.
      {"list string then integer", factory->CreateList("P", mixed), "P:SET:abc\a"},
      {"list real then integer", factory->CreateList("P", real_int), "P:SET:2.5\a3.0"},
      {"list integer then real", factory->CreateList("P", int_real), "P:SET:1\a2"},
      {"list boolean then integer", factory->CreateList("P", bool_int), "P:SET:TRUE\aFALSE"},
      {"list integer then boolean", factory->CreateList("P", int_bool), "P:SET:1\a1"},
      {"object of no kind", set_object, "P:SET:"},
      {"unset string", Unset(factory->CreateString("P", "xyz")), "P:UNSET:"},
      {"unset integer", Unset(factory->CreateInteger("P", 7)), "P:UNSET:"},
      {"no type", factory->CreateParm("P", VRNIType_var()), "P:UNSET:"},
  };
  for (const auto& c : cases) {
    // A null handle would make the map form refuse the whole map, so it is caught here under its
    // label before the stamp is compared.
    ASSERT_TRUE(c.parameter) << c.label;
    EXPECT_EQ(MapStamp({{"P", c.parameter}}), DigestBase64(c.text)) << c.label;
  }
}

// Reals are written as "%.1f" writes them, for every magnitude and the halfway cases.
TEST_F(StampTest, RealsAreWrittenAsPrintfWritesThem) {
  // A decimal that looks halfway is seldom a true tie in binary. 0.25 is exact, but 0.15 is stored
  // slightly below its decimal value and prints as 0.1, although 0.15 * 10 gives exactly 1.5 in
  // double arithmetic and could round up to 0.2. 99.95 is stored slightly above and carries into
  // "100.0", and -0.0 keeps its sign.
  const double values[] = {0.0,    -0.0,   0.05, 0.15,  0.25,    -0.25,    0.95,
                           1e-300, 1e15,   1e16, 1e22,  1.5e300, -1.7e308, 123456.789,
                           2.675,  -2.675, 9.95, 99.95, 1.0 / 3, 4.35,     -1e-5};
  for (const double value : values) {
    // Large enough for the longest text: a double near 1.7e308 has 309 digits before the point,
    // plus the prefix, a sign, ".0" and the terminating null.
    char expected[512];
    std::snprintf(expected, sizeof expected, "P:SET:%.1f", value);
    EXPECT_EQ(MapStamp({{"P", factory->CreateReal("P", value)}}), DigestBase64(expected))
        << expected;
  }
}

// The extremes: small negatives that round to zero, the limits of the integer range, the
// largest and smallest doubles, infinities and NaN.
TEST_F(StampTest, RealExtremesAreWrittenAsPrintfWritesThem) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // 2^63 is one more than the largest signed 64-bit integer, so a conversion through that type
  // would overflow here. Its lower neighbour, 2^63 - 1024, is the largest double that still fits.
  const double two_to_63 = std::ldexp(1.0, 63);
  // Small negatives keep their sign when they round to zero: -0.04 gives "-0.0". -0.05 gives
  // "-0.1", because its stored magnitude is slightly above 0.05. From 2^53 upwards doubles have no
  // fraction, so the digit after the point must be 0.
  const double values[] = {-0.04,
                           -0.05,
                           0.45,
                           0.75,
                           1e18,
                           -1e19,
                           std::ldexp(1.0, 53) + 2,
                           two_to_63,
                           std::nextafter(two_to_63, 0.0),
                           -std::nextafter(two_to_63, 0.0),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           kInfinity,
                           -kInfinity,
                           kNaN};
  for (const double value : values) {
    char expected[512];
    std::snprintf(expected, sizeof expected, "P:SET:%.1f", value);
    EXPECT_EQ(MapStamp({{"P", factory->CreateReal("P", value)}}), DigestBase64(expected))
        << expected;
  }
  // A NaN whose sign bit is set keeps its sign, as the C library of Linux writes it (the printf
  // of some hosts drops it), so that every host gives the same stamp.
  EXPECT_EQ(MapStamp({{"P", factory->CreateReal("P", -kNaN)}}), DigestBase64("P:SET:-nan"));
}

// Reals of every binary exponent, and the numbers closest to each halfway point between two
// one-decimal texts, against "%.1f".
TEST_F(StampTest, RealsNearRoundingBoundariesAreWrittenAsPrintfWritesThem) {
  std::vector<double> values;
  // A fixed start value makes the sequence, and so any failure, the same on every run. The
  // unsigned 64-bit arithmetic below wraps around by definition.
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  // The exponent advances in steps of three, from -70 to 68, and each value is smaller in
  // magnitude than 2^exponent.
  for (int exponent = -70; exponent <= 70; exponent += 3) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // Dropping 11 of the 64 bits leaves a number that a double holds exactly, so the cast does not
    // round and ldexp merely scales it.
    const double mantissa = static_cast<double>(seed >> 11);  // 53 bits
    values.push_back(std::ldexp(mantissa, exponent - 53));
  }
  // Only odd k are used, since an even k gives a whole number of tenths: k = 3 gives 0.15, but k =
  // 4 gives 0.2.
  for (int k = -41; k <= 401; k += 2) {  // k / 20: halfway between tenths
    const double halfway = k / 20.0;
    // The neighbours lie just below and just above the halfway value, where the rounding has to
    // change direction; kHuge only tells nextafter which way to step. k / 4.0 adds exact ties,
    // which binary can represent: k = 1 gives 0.25 and k = 3 gives 0.75.
    values.insert(values.end(), {halfway, std::nextafter(halfway, -kHuge),
                                 std::nextafter(halfway, kHuge), k / 4.0});
  }
  for (const double value : values) {
    char expected[512];
    std::snprintf(expected, sizeof expected, "P:SET:%.1f", value);
    // Neighbouring doubles can share the same one-decimal text, so the message also prints the
    // value in hexadecimal, which identifies it exactly.
    EXPECT_EQ(MapStamp({{"P", factory->CreateReal("P", value)}}), DigestBase64(expected))
        << expected << " (" << std::hexfloat << value << ")";
  }
}

TEST_F(StampTest, EntriesFollowInNameOrderWithoutSeparator) {
  // Written out of order on purpose: std::map sorts by key, so the text starts with A. The unset B
  // contributes its name and state even though it has no value.
  const ParmMap parameters = {{"C", factory->CreateInteger("C", 7)},
                              {"A", factory->CreateString("A", "xyz")},
                              {"B", Unset(factory->CreateString("B", "q"))}};
  EXPECT_EQ(MapStamp(parameters), DigestBase64("A:SET:xyzB:UNSET:C:SET:7"));
  // The map key, not the parameter's own name, names the entry.
  EXPECT_EQ(MapStamp({{"A", factory->CreateInteger("other", 1)},
                      {"B", Unset(factory->CreateInteger("B", 1))}}),
            DigestBase64("A:SET:1B:UNSET:"));
}

TEST_F(StampTest, EmptyInputsStampTheEmptyText) {
  const VRNUnicodeString empty = DigestBase64("");
  // An empty map is a valid input, not a refusal, and its stamp is the digest of zero bytes rather
  // than an empty string.
  EXPECT_EQ(MapStamp({}), empty);
  VRNBaseUnknown_var object = MakeObject(part, {factory->CreateInteger("A", 1)});
  VRNUnicodeString stamp;
  // The object has an attribute A, but only requested names count, so an empty request gives the
  // same stamp as an empty map.
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {}, stamp), S_OK);
  EXPECT_EQ(stamp, empty);
}

TEST_F(StampTest, SettingAnUnsetAttributeChangesTheStamp) {
  VRNICkeParm_var b = Unset(factory->CreateString("B", ""));
  // The map holds a handle to the same parameter as b, so the later SetString on b is seen through
  // this map without rebuilding it.
  const ParmMap parameters = {{"A", factory->CreateInteger("A", 1)}, {"B", b}};
  const VRNUnicodeString before = MapStamp(parameters);
  ASSERT_EQ(b->Value()->SetString(""), S_OK);  // set, even to the empty text
  const VRNUnicodeString after = MapStamp(parameters);
  EXPECT_NE(before, after);
  EXPECT_EQ(after, DigestBase64("A:SET:1B:SET:"));
}

TEST_F(StampTest, RoundingToOneDecimalKeepsTheStamp) {
  // Both values are written as "2.0", while 2.06 below becomes "2.1". A change in a real that does
  // not alter its one-decimal text therefore leaves the stamp as it was.
  EXPECT_EQ(MapStamp({{"R", factory->CreateReal("R", 2.04)}}),
            MapStamp({{"R", factory->CreateReal("R", 1.96)}}));
  EXPECT_NE(MapStamp({{"R", factory->CreateReal("R", 2.04)}}),
            MapStamp({{"R", factory->CreateReal("R", 2.06)}}));
}

// Texts are digested whole in their UTF-8 form: two values that differ only after a non-ASCII
// character still give different stamps.
TEST_F(StampTest, NonAsciiTextsAreDigestedWhole) {
  const char* first = "\xC3\xA9t\xC3\xA9-1";   // été-1
  const char* second = "\xC3\xA9t\xC3\xA9-2";  // été-2
  // The value has 5 characters but 7 UTF-8 bytes. With "S:SET:" that is 11 characters in 13 bytes,
  // so digesting only as many bytes as there are characters would drop "-1" and "-2" and make both
  // stamps equal.
  const VRNUnicodeString a = MapStamp({{"S", factory->CreateString("S", first)}});
  const VRNUnicodeString b = MapStamp({{"S", factory->CreateString("S", second)}});
  EXPECT_NE(a, b);
  EXPECT_EQ(a, DigestBase64(std::string("S:SET:") + first));
  // Non-ASCII names too.
  EXPECT_NE(MapStamp({{"\xC3\xA9"
                       "a",
                       factory->CreateInteger("x", 1)}}),
            MapStamp({{"\xC3\xA9"
                       "b",
                       factory->CreateInteger("x", 1)}}));
}

TEST_F(StampTest, AttributeStampIsIndependentOfNameOrder) {
  VRNBaseUnknown_var object = MakeObject(
      part, {factory->CreateString("Name", "bolt"), factory->CreateInteger("Count", 3),
             factory->CreateReal("Mass", 0.75), Unset(factory->CreateString("Comment", ""))});
  VRNUnicodeString forward, backward;
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(
                object, {"Comment", "Count", "Mass", "Name"}, forward),
            S_OK);
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(
                object, {"Name", "Mass", "Count", "Comment"}, backward),
            S_OK);
  EXPECT_EQ(forward, backward);
  // The names are sorted before the text is built, whatever order the caller used. Mass 0.75 is an
  // exact tie and is written as 0.8.
  EXPECT_EQ(forward, DigestBase64("Comment:UNSET:Count:SET:3Mass:SET:0.8Name:SET:bolt"));
}

TEST_F(StampTest, AttributeStampKeepsRepeatedAndUnknownNames) {
  VRNBaseUnknown_var object = MakeObject(part, {factory->CreateInteger("A", 1)});
  VRNUnicodeString stamp;
  // A map has one entry per key, but a list of names can repeat one, and each repetition adds its
  // own entry. The unknown name Zed does not make the call fail.
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"Zed", "A", "A"}, stamp),
            S_OK);
  // An attribute the object does not have reads as not set.
  EXPECT_EQ(stamp, DigestBase64("A:SET:1A:SET:1Zed:UNSET:"));
}

TEST_F(StampTest, AttributeAndMapFormsAgree) {
  VRNICkeParm_var a = factory->CreateString("A", "x");
  VRNICkeParm_var t = factory->CreateTime("T", VRNTime(2));
  VRNBaseUnknown_var object = MakeObject(part, {a, t});
  VRNUnicodeString from_object;
  // The names are passed in reverse, so agreement with the map form also depends on sorting. Both
  // forms digest "A:SET:xT:SET:2000".
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"T", "A"}, from_object),
            S_OK);
  EXPECT_EQ(from_object, MapStamp({{"A", a}, {"T", t}}));
}

// An object that offers a knowledge instance but no knowledge object.
class InstanceOnly final : public VRNIInstance {
 public:
  explicit InstanceOnly(VRNIType_var type) : type_(std::move(type)) {}
  VRNIType_var GetType() const override { return type_; }

 private:
  VRNIType_var type_;
};

TEST_F(StampTest, AttributeFormRefusals) {
  VRNICkeParm_var a = factory->CreateInteger("A", 1);
  // The cases cover the requirements of the attribute form: an object, a knowledge instance, a
  // type, a type that neither is nor derives from an instance type, and a knowledge object. The
  // last case uses the accepted type part, so that the missing knowledge object alone causes its
  // refusal.
  const struct {
    const char* label;
    VRNBaseUnknown_var object;
  } cases[] = {
      {"null object", VRNBaseUnknown_var()},
      {"no knowledge instance", VRNBaseUnknown_var::Adopt(new VRNBaseUnknown())},
      {"instance without type", MakeObject(VRNIType_var(), {a})},
      {"KDRInstance", MakeObject(kdr_instance, {a})},
      {"derived from KDRInstance", MakeObject(part_instance, {a})},
      {"KDRRepInstance", MakeObject(kdr_rep_instance, {a})},
      {"no knowledge object", VRNBaseUnknown_var::Adopt(new InstanceOnly(part))},
  };
  for (const auto& c : cases) {
    VRNUnicodeString stamp("previous");
    EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(c.object, {"A"}, stamp), E_FAIL)
        << c.label;
    EXPECT_EQ(stamp, "previous") << c.label;
  }
  // The map form makes no type test: the very same parameters are stamped.
  EXPECT_EQ(MapStamp({{"A", a}}), DigestBase64("A:SET:1"));
}

TEST_F(StampTest, MapWithANullParameterIsRefused) {
  // The valid A sorts before the null B, so text may already have been gathered when the null is
  // met. None of it may reach the caller's stamp.
  VRNUnicodeString stamp("previous");
  EXPECT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(
                ParmMap{{"A", factory->CreateInteger("A", 1)}, {"B", VRNICkeParm_var()}}, stamp),
            E_FAIL);
  EXPECT_EQ(stamp, "previous");
}

TEST_F(StampTest, CEDerivedStamps) {
  const struct {
    const char* ce_stamp;
    const char* digested;
  } cases[] = {
      {"", "cestamp"},
      {"abc", "cestampabc"},
      {"CESv1(x'abc')", "cestampCESv1(x'abc')"},
      {"\xC3\xA9t\xC3\xA9", "cestamp\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    VRNUnicodeString stamp("previous");
    ASSERT_EQ(XCADSynchroStampServices::GetXSSFromCES(c.ce_stamp, stamp), S_OK) << c.ce_stamp;
    // The digested text is "cestamp" followed by the CE stamp exactly as given, so an empty CE
    // stamp still yields a stamp. The "V0XSS:" prefix is added after the digest and is not part of
    // the digested text.
    EXPECT_EQ(stamp, "V0XSS:" + DigestBase64(c.digested)) << c.ce_stamp;
  }
  // The wrapper is part of the text: wrapped and bare CE stamps differ.
  VRNUnicodeString wrapped, bare;
  XCADSynchroStampServices::GetXSSFromCES("CESv1(x'abc')", wrapped);
  XCADSynchroStampServices::GetXSSFromCES("abc", bare);
  EXPECT_NE(wrapped, bare);
}

TEST_F(StampTest, ReferenceCountsAreBalanced) {
  VRNICkeParm_var a = factory->CreateInteger("A", 1);
  VRNBaseUnknown_var object = MakeObject(part, {a});
  // The counts are read while this test already holds its own handles, so a reference kept by a
  // call would raise them and one released too often would lower them.
  const auto object_refs = object->RefCount();
  const auto parm_refs = a->RefCount();
  VRNUnicodeString stamp;
  // The object has no attribute B, so the path for a missing attribute is covered by the count as
  // well.
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(object, {"A", "B"}, stamp), S_OK);
  ASSERT_EQ(XCADSynchroStampServices::ComputeXCADSynchroStamp(ParmMap{{"A", a}}, stamp), S_OK);
  EXPECT_EQ(object->RefCount(), object_refs);
  EXPECT_EQ(a->RefCount(), parm_refs);
}

// A parameter of a host's own making: each read of its type and value is made afresh from a
// template parameter, so that the caller's handle is the only reference to what it reads.
class HostParm final : public VRNICkeParm {
 public:
  explicit HostParm(std::function<VRNICkeParm_var()> make) : make_(std::move(make)) {}
  VRNUnicodeString Name() const override { return make_()->Name(); }
  VRNIType_var Type() const override { return make_()->Type(); }
  // The parameter made here is gone once the function returns, so a caller must hold the returned
  // handle for as long as it reads the value. Keeping only a raw pointer would leave it dangling.
  VRNIValue_var Value() const override { return make_()->Value(); }
  VRNCke::Boolean IsSet() const override { return make_()->IsSet(); }
  // Does nothing, because the next read builds a new parameter and any change made here would be
  // lost.
  void SetUnset() override {}

 private:
  std::function<VRNICkeParm_var()> make_;
};

TEST_F(StampTest, ParametersOfAHostsMakingAreStampedAsThePlatformsOwn) {
  // Each entry builds a new parameter on every call, which lets the loop compare a platform
  // parameter with a HostParm that reads equal content.
  const std::function<VRNICkeParm_var()> makers[] = {
      [&] { return factory->CreateString("P", "a text longer than a short string"); },
      [&] { return factory->CreateReal("P", 2.25); },
      [&] { return factory->CreateInteger("P", -3); },
      [&] { return Unset(factory->CreateBoolean("P", true)); },
      [&] {
        VRNListValVRNICkeParm_var items;
        items.Append(factory->CreateString("i", "x"));
        items.Append(factory->CreateString("i", "y"));
        return factory->CreateList("P", items);
      },
  };
  for (const auto& make : makers) {
    const VRNICkeParm_var own = make();
    VRNListValVRNICkeParm_var items;
    items.Append(VRNICkeParm_var::Adopt(new HostParm(make)));
    const VRNICkeParm_var list_of_host = factory->CreateList("P", items);
    const VRNUnicodeString expected = MapStamp({{"P", own}});
    EXPECT_EQ(MapStamp({{"P", VRNICkeParm_var::Adopt(new HostParm(make))}}), expected)
        << expected.Utf8();
    // As the item of a list, a host's parameter is read the same way.
    VRNListValVRNICkeParm_var own_items;
    own_items.Append(own);
    // Compared with a list of the platform's own parameter rather than a fixed text, since the
    // result depends on the item's kind. The last maker yields a list inside a list, which reads
    // as "P:SET:" in both cases.
    EXPECT_EQ(MapStamp({{"P", list_of_host}}),
              MapStamp({{"P", factory->CreateList("P", own_items)}}))
        << expected.Utf8();
  }
}

// A log sink that computes a stamp of its own while the first is being computed: each call
// keeps its own text.
TEST_F(StampTest, AStampComputedFromALogSinkLeavesTheOuterStampIntact) {
  struct Context {
    VRNICkeParm_var inner;
    VRNUnicodeString inner_stamp;
  } context{factory->CreateString("Inner", "inner value"), VRNUnicodeString()};
  // The lambda captures nothing and reaches its state only through the data pointer handed to
  // SetSink.
  const auto sink = [](void* data, const VRNUnicodeString&, const VRNUnicodeString&) {
    auto* c = static_cast<Context*>(data);
    XCADSynchroStampServices::ComputeXCADSynchroStamp(ParmMap{{"Inner", c->inner}}, c->inner_stamp);
  };
  XCADLogger::SetSink(sink, &context);
  VRNUnicodeString stamp;
  // The status is stored and checked only after the sink is removed, so no failed check can leave
  // the test with the sink still installed.
  const HRESULT status = XCADSynchroStampServices::ComputeXCADSynchroStamp(
      ParmMap{{"Outer", factory->CreateInteger("Outer", 5)}}, stamp);
  // The context lives on this function's stack, so the sink must be detached before the function
  // returns.
  XCADLogger::SetSink(nullptr, nullptr);
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(stamp, DigestBase64("Outer:SET:5"));
  // This also proves that the sink ran, since inner_stamp would otherwise still be empty.
  EXPECT_EQ(context.inner_stamp, DigestBase64("Inner:SET:inner value"));
}

}  // namespace
