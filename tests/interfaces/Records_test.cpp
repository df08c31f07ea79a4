// The attribute and help-parameter records: fields, predicates, equalities and the references
// they hold on their values.
#include <gtest/gtest.h>

#include "RecordTestSupport.h"

namespace {

using xcad::test::CountingValue;
using xcad::test::TestType;

// The tests watch the records from outside, through S_OK or E_FAIL predicates, equality results of
// 1 or 0, and the reference counts of types and values. The count checks work on differences: a
// record takes one reference, assignment moves it, and the end of a scope gives it back. A value
// made with new starts with one reference that belongs to the test, which must release it itself
// once the records are gone.
class RecordsTest : public ::testing::Test {
 protected:
  // Runs after the locals of the test body are destroyed, so records there have already let go.
  // The counter is static and is not reset, so a value leaked by one test also fails the later
  // ones in the same process.
  void TearDown() override { EXPECT_EQ(CountingValue::live, 0) << "a value leaked"; }
  const VRNIType_var type_ = VRNIType_var::Adopt(new TestType("Length"));
  // Same name as type_ but another object, which lets the equality test tell comparison by object
  // from comparison by name.
  const VRNIType_var other_type_ = VRNIType_var::Adopt(new TestType("Length"));
};

TEST_F(RecordsTest, AttrInfosFieldsAndPredicates) {
  // The flags are, in order, mandatory, of-identifier, writable and multivaluated, so 1, 0, 2, 0
  // reads back as S_OK, E_FAIL, S_OK, E_FAIL.
  const PLMPSIAttrInfos infos(type_, "Depth", "Profondeur", 1, 0, 2, 0);
  EXPECT_EQ(infos.GetType(), type_);
  EXPECT_EQ(infos.GetName(), "Depth");
  EXPECT_EQ(infos.GetAliasName(), "Profondeur");
  EXPECT_EQ(infos.IsMandatory(), S_OK);
  EXPECT_EQ(infos.IsOfIdentifier(), E_FAIL);
  EXPECT_EQ(infos.IsWritable(), S_OK);  // any non-zero flag
  EXPECT_EQ(infos.IsMultiValuated(), E_FAIL);

  // Taken as a baseline while infos already holds the type, so the checks below don't depend on
  // how many others hold it.
  const std::uint32_t refs = type_.get()->RefCount();
  {
    PLMPSIAttrInfos copy(infos);
    EXPECT_EQ(type_.get()->RefCount(), refs + 1);
    // Self-assignment must leave the type reference and the fields intact.
    copy = copy;
    EXPECT_EQ(copy == infos, 1);
    // Taking over the other type gives back the reference on type_, from refs + 1 to refs; the
    // next assignment takes it again.
    copy = PLMPSIAttrInfos(other_type_, "X", "Y", 0, 0, 0, 0);
    EXPECT_EQ(type_.get()->RefCount(), refs);
    copy = infos;
    EXPECT_EQ(copy == infos, 1);
  }
  EXPECT_EQ(type_.get()->RefCount(), refs);
}

TEST_F(RecordsTest, AttrInfosEquality) {
  const PLMPSIAttrInfos base(type_, "Depth", "Alias", 1, 0, 1, 0);
  struct Case {
    const char* what;
    PLMPSIAttrInfos other;
    bool equal;
  };
  // Each entry changes one argument of base, so a failure points at one field. The of-identifier
  // flag takes no part in equality, and flags compare by stored value: 2 differs from 1 although
  // both are non-zero.
  const Case cases[] = {
      {"identical", PLMPSIAttrInfos(type_, "Depth", "Alias", 1, 0, 1, 0), true},
      {"of-identifier flag only", PLMPSIAttrInfos(type_, "Depth", "Alias", 1, 1, 1, 0), true},
      {"another type object of the same name",
       PLMPSIAttrInfos(other_type_, "Depth", "Alias", 1, 0, 1, 0), false},
      {"no type", PLMPSIAttrInfos(VRNIType_var(), "Depth", "Alias", 1, 0, 1, 0), false},
      {"name", PLMPSIAttrInfos(type_, "Width", "Alias", 1, 0, 1, 0), false},
      {"alias name", PLMPSIAttrInfos(type_, "Depth", "Other", 1, 0, 1, 0), false},
      {"mandatory", PLMPSIAttrInfos(type_, "Depth", "Alias", 0, 0, 1, 0), false},
      {"mandatory byte value", PLMPSIAttrInfos(type_, "Depth", "Alias", 2, 0, 1, 0), false},
      {"writable", PLMPSIAttrInfos(type_, "Depth", "Alias", 1, 0, 0, 0), false},
      {"multivaluated", PLMPSIAttrInfos(type_, "Depth", "Alias", 1, 0, 1, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(base == c.other, c.equal ? 1 : 0);
    EXPECT_EQ(base != c.other, c.equal ? 0 : 1);
  }
}

TEST_F(RecordsTest, HelpParamInfosFieldsAndEquality) {
  const PLMPSIHelpParamInfos infos(PLMPSIHelpParamInfos::PLMPSIParamReal, "Depth", "Alias", 1);
  EXPECT_EQ(infos.GetType(), PLMPSIHelpParamInfos::PLMPSIParamReal);
  EXPECT_EQ(infos.GetName(), "Depth");
  EXPECT_EQ(infos.GetAliasName(), "Alias");
  EXPECT_EQ(infos.IsMandatory(), S_OK);
  // Here only the value 1 proves mandatory and 2 does not, unlike the writable flag of the
  // attribute record, where 2 counts as set.
  EXPECT_EQ(PLMPSIHelpParamInfos(infos.GetType(), "D", "A", 2).IsMandatory(), E_FAIL);
  EXPECT_EQ(PLMPSIHelpParamInfos(infos.GetType(), "D", "A", 0).IsMandatory(), E_FAIL);

  const PLMPSIHelpParamInfos empty;
  EXPECT_EQ(empty.GetType(), PLMPSIHelpParamInfos::PLMPSIParamString);
  EXPECT_TRUE(empty.GetName().IsEmpty());
  EXPECT_TRUE(empty.GetAliasName().IsEmpty());
  EXPECT_EQ(empty.IsMandatory(), E_FAIL);

  using P = PLMPSIHelpParamInfos;
  // One field differs in each; names and alias names compare with regard to case.
  const P differing[] = {
      P(P::PLMPSIParamInteger, "Depth", "Alias", 1), P(P::PLMPSIParamReal, "depth", "Alias", 1),
      P(P::PLMPSIParamReal, "Depth", "alias", 1), P(P::PLMPSIParamReal, "Depth", "Alias", 2)};
  for (const P& other : differing) {
    EXPECT_EQ(infos == other, 0);
    EXPECT_EQ(infos != other, 1);
  }
  P copy(infos);
  EXPECT_EQ(copy == infos, 1);
  copy = copy;
  EXPECT_EQ(copy == infos, 1);
}

TEST_F(RecordsTest, AttrValuationHoldsOneReferenceAndComparesByIdentity) {
  const PLMPSIAttrInfos infos(type_, "Depth", "Alias", 1, 0, 1, 0);
  VRNIValue* a = new CountingValue(1);
  VRNIValue* b = new CountingValue(2);
  {
    PLMPSIAttrValuation holds_a(infos, a);
    PLMPSIAttrValuation holds_b(infos, b);
    EXPECT_EQ(a->RefCount(), 2u);
    EXPECT_EQ(b->RefCount(), 2u);

    const PLMPSIAttrValuation copy(holds_a);
    EXPECT_EQ(a->RefCount(), 3u);
    // The copy has the same declaration and value, yet is unequal: a valuation equals only itself.
    EXPECT_EQ(copy == holds_a, 0);
    EXPECT_EQ(copy != holds_a, 1);
    EXPECT_EQ(holds_a == holds_a, 1);
    EXPECT_EQ(copy.GetPrdAttrInfos() == infos, 1);

    // The count of a goes from 3 to 2, leaving the test and copy; that of b goes from 2 to 3.
    holds_a = holds_b;  // A loses one reference, B gains one
    EXPECT_EQ(a->RefCount(), 2u);
    EXPECT_EQ(b->RefCount(), 3u);
    holds_a = holds_a;
    EXPECT_EQ(b->RefCount(), 3u);

    // The getter hands out a reference of its own, which the caller must release.
    VRNIValue* given = holds_a.GetPrdAttrValue();
    EXPECT_EQ(given, b);
    EXPECT_EQ(b->RefCount(), 4u);
    given->Release();

    VRNIValue* none = nullptr;
    const PLMPSIAttrValuation without(infos, none);
    EXPECT_EQ(without.GetPrdAttrValue(), nullptr);
  }
  // Checked before the releases, since the last Release deletes the value.
  EXPECT_EQ(a->RefCount(), 1u);
  EXPECT_EQ(b->RefCount(), 1u);
  a->Release();
  b->Release();
}

TEST_F(RecordsTest, HelpParamValuationReferencesAndEquality) {
  const PLMPSIHelpParamInfos infos(PLMPSIHelpParamInfos::PLMPSIParamInteger, "Depth", "A", 1);
  VRNIValue* seven = new CountingValue(7);
  // A second object with the same number, so equality can only come from the content.
  VRNIValue* other_seven = new CountingValue(7);
  VRNIValue* eight = new CountingValue(8);
  VRNIValue* none = nullptr;
  {
    PLMPSIHelpParamValuation holds_seven(infos, seven);
    const PLMPSIHelpParamValuation holds_other_seven(infos, other_seven);
    const PLMPSIHelpParamValuation holds_eight(infos, eight);
    const PLMPSIHelpParamValuation without(infos, none);
    const PLMPSIHelpParamValuation also_without(infos, none);
    // Shares its value with holds_other_seven and differs in the alias name alone.
    const PLMPSIHelpParamValuation other_declaration(
        PLMPSIHelpParamInfos(PLMPSIHelpParamInfos::PLMPSIParamInteger, "Depth", "B", 1),
        other_seven);
    EXPECT_EQ(seven->RefCount(), 2u);

    struct Case {
      const char* what;
      // References rather than copies, so the table adds nothing to the counts and "itself" is
      // really the same object.
      const PLMPSIHelpParamValuation& left;
      const PLMPSIHelpParamValuation& right;
      bool equal;
    };
    // Equality needs a value on both sides, so a valuation without one is unequal even to itself.
    const Case cases[] = {
        {"equal values", holds_seven, holds_other_seven, true},
        {"itself", holds_seven, holds_seven, true},
        {"different values", holds_seven, holds_eight, false},
        {"different declarations", holds_other_seven, other_declaration, false},
        {"left without value", without, holds_seven, false},
        {"right without value", holds_seven, without, false},
        {"neither has a value", without, also_without, false},
        {"no value, compared with itself", without, without, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(c.left == c.right, c.equal ? 1 : 0);
      EXPECT_EQ(c.left != c.right, c.equal ? 0 : 1);
    }
    // The equality test took and gave back its own reference.
    EXPECT_EQ(seven->RefCount(), 2u);
    // Held by the test, holds_other_seven and other_declaration.
    EXPECT_EQ(other_seven->RefCount(), 3u);

    EXPECT_EQ(holds_seven.GetParamInfos() == infos, 1);
    holds_seven = holds_eight;
    EXPECT_EQ(seven->RefCount(), 1u);
    EXPECT_EQ(eight->RefCount(), 3u);
    holds_seven = holds_seven;
    EXPECT_EQ(eight->RefCount(), 3u);
    // Assigning a valuation without a value still releases the old one: eight goes from 3 to 2.
    holds_seven = without;
    EXPECT_EQ(eight->RefCount(), 2u);
    EXPECT_EQ(holds_seven.GetParamValue(), nullptr);

    const PLMPSIHelpParamValuation copy(holds_eight);
    VRNIValue* given = copy.GetParamValue();
    EXPECT_EQ(given, eight);
    EXPECT_EQ(eight->RefCount(), 4u);
    given->Release();

    const PLMPSIHelpParamValuation defaulted;
    EXPECT_EQ(defaulted.GetParamValue(), nullptr);
    EXPECT_TRUE(defaulted.GetName().IsEmpty());
  }
  for (VRNIValue* value : {seven, other_seven, eight}) {
    EXPECT_EQ(value->RefCount(), 1u);
    value->Release();
  }
}

}  // namespace
