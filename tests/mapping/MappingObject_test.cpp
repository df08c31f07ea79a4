#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateObject.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"

namespace {

using xcad::test::CaptureStdout;

XCADMappingPrivateObject Make(const char* xcad_id, const char* tesmo_id) {
  return XCADMappingPrivateObject(xcad_id, tesmo_id, "");
}

TEST(MappingObjectTest, DefaultsAndValueConstructors) {
  const XCADMappingPrivateObject empty;
  EXPECT_EQ(empty.GetXCADID(), "");
  EXPECT_EQ(empty.GetTesmoID(), "");
  EXPECT_EQ(empty.GetXSStamp(), "");
  EXPECT_EQ(empty.GetCustomData(), "");
  EXPECT_FALSE(empty.GetIsLocal());
  EXPECT_EQ(empty.GetXSSVersion(), 3);

  // The constructors store custom data past every limit: only the setter checks.
  const std::string long_data(300, 'c');
  const XCADMappingPrivateObject full("X", "T", "V0XSS:QUJD", long_data.c_str(), true);
  EXPECT_EQ(full.GetXSStamp(), "QUJD");
  EXPECT_EQ(full.GetXSSVersion(), 0);
  EXPECT_EQ(full.GetCustomData().GetLengthInChar(), 300);
  EXPECT_TRUE(full.GetIsLocal());

  const XCADMappingPrivateObject three("X", "T", "V2:QUJD");
  EXPECT_EQ(three.GetXSStamp(), "QUJD");
  EXPECT_EQ(three.GetXSSVersion(), 2);
  EXPECT_EQ(three.GetCustomData(), "");
  EXPECT_FALSE(three.GetIsLocal());
}

TEST(MappingObjectTest, StampHandling) {
  // An unversioned stamp in a constructor keeps the default version 3.
  XCADMappingPrivateObject object("X", "T", "QUJDREVG");
  EXPECT_EQ(object.GetXSStamp(), "QUJDREVG");
  EXPECT_EQ(object.GetXSSVersion(), 3);
  EXPECT_TRUE(object.isXSSComputedWithUnsetAttributes());
  EXPECT_FALSE(object.isXSSComputedFromCEStamp());

  object.SetXSStamp("V0XSS:AAAA");
  EXPECT_EQ(object.GetXSStamp(), "AAAA");
  EXPECT_TRUE(object.isXSSComputedFromCEStamp());
  EXPECT_FALSE(object.isXSSComputedWithUnsetAttributes());

  // An unversioned text keeps the previous version.
  object.SetXSStamp("BBBB");
  EXPECT_EQ(object.GetXSStamp(), "BBBB");
  EXPECT_EQ(object.GetXSSVersion(), 0);

  object.SetXSStamp("V1:CCCC");
  EXPECT_EQ(object.GetXSSVersion(), 1);
  EXPECT_FALSE(object.isXSSComputedWithUnsetAttributes());
  EXPECT_FALSE(object.isXSSComputedFromCEStamp());

  object.SetXSSVersion(7);
  EXPECT_EQ(object.GetXSSVersion(), 7);
  EXPECT_EQ(object.GetXSStamp(), "CCCC");
}

TEST(MappingObjectTest, CompareXSS) {
  const XCADMappingPrivateObject a("A", "1", "V3:QUJDREVG");
  const XCADMappingPrivateObject b("B", "2", "V0XSS:QUJDREVG");
  const XCADMappingPrivateObject c("C", "3", "QUJDREVH");
  EXPECT_TRUE(a.CompareXSS(b));  // versions are not compared
  EXPECT_FALSE(a.CompareXSS(c));
  EXPECT_TRUE(a.CompareXSS(VRNUnicodeString("QUJDREVG")));
  // The text form is compared unchanged: the versioned form of the very stamp differs.
  EXPECT_FALSE(a.CompareXSS(VRNUnicodeString("V3:QUJDREVG")));

  const XCADMappingObject ha(a), hb(b), hc(c);
  EXPECT_TRUE(ha.CompareXSS(hb));
  EXPECT_FALSE(ha.CompareXSS(hc));
  EXPECT_TRUE(ha.CompareXSS(VRNUnicodeString("QUJDREVG")));
  EXPECT_FALSE(ha.CompareXSS(VRNUnicodeString("V3:QUJDREVG")));
  EXPECT_TRUE(hb.isXSSComputedFromCEStamp());
  EXPECT_TRUE(ha.isXSSComputedWithUnsetAttributes());
}

TEST(MappingObjectTest, Equality) {
  const struct {
    const char *x1, *t1, *x2, *t2;
    bool equal;
  } cases[] = {
      {"A", "T", "B", "T", true},                                  // same TesmoID
      {"A", "", "B", "", true},                                    // both TesmoID empty
      {"A", "T1", "A", "T2", true},                                // same XCADID
      {"", "T1", "", "T2", true},                                  // both XCADID empty
      {"A", "T1", "B", "T2", false}, {"A", "B", "B", "A", false},  // fields are not crossed
  };
  for (const auto& c : cases) {
    const XCADMappingPrivateObject p1 = Make(c.x1, c.t1), p2 = Make(c.x2, c.t2);
    EXPECT_EQ(p1 == p2, c.equal) << c.x1 << "/" << c.t1 << " vs " << c.x2 << "/" << c.t2;
    EXPECT_EQ(p2 == p1, c.equal);
    EXPECT_EQ(XCADMappingObject(p1) == XCADMappingObject(p2), c.equal);
  }
  // Stamps, custom data, flags and versions take no part.
  EXPECT_FALSE(XCADMappingPrivateObject("A", "T", "V1:S", "d", true) ==
               XCADMappingPrivateObject("B", "U", "V1:S", "d", true));
}

TEST(MappingObjectTest, OrderingByConcatenation) {
  const struct {
    const char *x1, *t1, *x2, *t2;
    bool less, greater;
  } cases[] = {
      {"AB", "", "A", "B", false, false},  // both concatenate to AB
      {"A", "B", "AB", "", false, false},     {"A", "", "A", "A", true, false},  // prefix is less
      {"A", "Z", "B", "", true, false},                                          // AZ < B
      {"B", "", "A", "Z", false, true},       {"", "", "", "", false, false},
      {"\xC3\xA9", "", "z", "", false, true},  // code point order: é after z
  };
  for (const auto& c : cases) {
    const XCADMappingPrivateObject p1 = Make(c.x1, c.t1), p2 = Make(c.x2, c.t2);
    EXPECT_EQ(p1 < p2, c.less) << c.x1 << "+" << c.t1 << " vs " << c.x2 << "+" << c.t2;
    EXPECT_EQ(p2 < p1, c.greater) << c.x1 << "+" << c.t1 << " vs " << c.x2 << "+" << c.t2;
    // Same answer as the less-than of the concatenated texts.
    EXPECT_EQ(p1 < p2, (VRNUnicodeString(c.x1) + c.t1) < (VRNUnicodeString(c.x2) + c.t2));
  }
}

TEST(MappingObjectTest, CopyConstructorSharesAssignmentCopies) {
  XCADMappingObject source(XCADMappingPrivateObject("X", "T", "V1:S", "data", true));
  const XCADMappingObject shared(source);
  XCADMappingObject copied;
  copied = source;
  EXPECT_EQ(copied.GetXCADID(), "X");
  EXPECT_EQ(copied.GetTesmoID(), "T");
  EXPECT_EQ(copied.GetCustomData(), "data");
  EXPECT_TRUE(copied.GetIsLocal());
  EXPECT_TRUE(copied.CompareXSS(VRNUnicodeString("S")));
  EXPECT_FALSE(copied.isXSSComputedWithUnsetAttributes());  // version 1 came along

  source.SetXCADID("Y").SetCustomData("new");
  EXPECT_EQ(shared.GetXCADID(), "Y");
  EXPECT_EQ(shared.GetCustomData(), "new");
  EXPECT_EQ(copied.GetXCADID(), "X");
  EXPECT_EQ(copied.GetCustomData(), "data");

  copied.SetTesmoID("U");
  EXPECT_EQ(source.GetTesmoID(), "T");

  // Self-assignment keeps the private object: a sharing handle still sees changes.
  XCADMappingObject& alias = source;
  source = alias;
  source.SetXCADID("Z");
  EXPECT_EQ(shared.GetXCADID(), "Z");

  // A constructor from a private object copies it.
  XCADMappingPrivateObject data("P", "Q", "");
  const XCADMappingObject from_private(data);
  data.SetXCADID("R");
  EXPECT_EQ(from_private.GetXCADID(), "P");
}

TEST(MappingObjectTest, ObjectAssignmentThroughBaseKeepsHandleKind) {
  // A reference handle assigned through its XCADMappingObject part gets a new private object of
  // its own kind, with the source's object fields and an empty instance list.
  XCADMappingReference reference("R", "TR", "", "", false);
  ASSERT_EQ(reference.AddInstance(XCADMappingInstance("I", "TI", "", "R", "", true)), S_OK);
  const XCADMappingReference before(reference);
  const XCADMappingObject source(XCADMappingPrivateObject("X", "T", "V2:S", "d", true));

  static_cast<XCADMappingObject&>(reference) = source;
  EXPECT_EQ(reference.GetXCADID(), "X");
  EXPECT_TRUE(reference.GetIsLocal());
  EXPECT_TRUE(reference.GetInstances().empty());
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(reference)->GetXSSVersion(), 2);
  EXPECT_EQ(before.GetXCADID(), "R");  // the old private reference is untouched
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(before)->GetInstances().size(), 1u);
  EXPECT_EQ(reference.AddInstance(XCADMappingInstance("J", "TJ", "", "", "", true)), S_OK);

  XCADMappingInstance instance("I", "TI", "", "RefOld", "", true);
  static_cast<XCADMappingObject&>(instance) = source;
  EXPECT_EQ(instance.GetXCADID(), "X");
  EXPECT_EQ(instance.GetRefID(), "");
}

TEST(MappingObjectTest, CustomDataFixedLimit) {
  XCADMappingObject object;
  const std::string exact(256, 'a');
  const std::string over(257, 'b');
  object.SetCustomData(exact.c_str());
  EXPECT_EQ(object.GetCustomData(), exact.c_str());

  const std::string out = CaptureStdout([&] { object.SetCustomData(over.c_str()); });
  EXPECT_EQ(out, "[PrdXCADLog]CustomData size cannot exceed 256 characters\n");
  EXPECT_EQ(object.GetCustomData(), exact.c_str());

  // Counted in characters: 256 two-byte characters (512 bytes) are accepted, 257 are not.
  std::string wide;
  for (int i = 0; i < 256; ++i) wide += "\xC3\xA9";
  object.SetCustomData(wide.c_str());
  EXPECT_EQ(object.GetCustomData(), wide.c_str());
  wide += "\xC3\xA9";
  EXPECT_FALSE(CaptureStdout([&] { object.SetCustomData(wide.c_str()); }).empty());
  EXPECT_EQ(object.GetCustomData().GetLengthInChar(), 256);
}

TEST(MappingObjectTest, XCADIDWithoutLimitVariableTakesAnyLength) {
  XCADMappingPrivateObject object;
  const std::string long_id(100000, 'x');
  const std::string out = CaptureStdout([&] { object.SetXCADID(long_id.c_str()); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(object.GetXCADID().GetLengthInChar(), 100000);
}

}  // namespace
