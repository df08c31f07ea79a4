// The record lists: every operation of the shared list pattern, run over several element types,
// then what is particular to the element types whose equality is not a value equality.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "VRNListValPLMPSIHelpParamInfos.h"

namespace {

using xcad::test::ElementTraits;

// Lets one set of tests run over different element types by writing a list as a string of letters.
// Traits turns a letter into an element and back, so expected contents can be compared as text.
// The helpers are static so that lambdas without captures can call them.
template <typename List>
class RecordListTest : public ::testing::Test {
 protected:
  using Traits = ElementTraits<List>;
  using T = typename Traits::Element;

  // A list holding one element per letter of `letters` ('A' to 'Z').
  static List Build(const std::string& letters) {
    List list;
    // Appending keeps the order of the letters, and positions count from 1: "ABCB" has B at
    // positions 2 and 4. An empty string gives an empty list.
    for (char letter : letters) list.Append(Traits::Make(letter));
    return list;
  }
  // The letters of the list's elements.
  static std::string Letters(const List& list) {
    std::string letters;
    // Runs from 1 up to and including Size(), because operator[] throws for position 0.
    for (int p = 1; p <= list.Size(); ++p) letters += Traits::LetterOf(list[p]);
    return letters;
  }
};

// The tests of this suite are written before their element types are named; they run through the
// registration and instantiation further down.
TYPED_TEST_SUITE_P(RecordListTest);

TYPED_TEST_P(RecordListTest, OperationsOnSequences) {
  using List = TypeParam;
  using Traits = typename TestFixture::Traits;
  using T = typename TestFixture::T;
  // Declared outside the table because Size() takes the fill element by pointer, and the lambdas
  // that use it capture it by reference.
  const T x = Traits::Make('X');
  // One row: the starting letters, the operation, the letters expected afterwards and the number
  // expected back. Operations that return nothing give 0, so there the content is the real check.
  struct Case {
    const char* what;
    const char* start;
    std::function<int(List&)> operation;
    const char* after;
    int answer;
  };
  // Searches answer with a position, or 0 when nothing is found. RemoveDuplicates answers with the
  // number removed: "CABCBA" keeps its first C, A and B and drops the later C, B and A, which
  // gives "CAB" and 3.
  const Case cases[] = {
      {"Locate from 1", "ABCB", [](List& l) { return l.Locate(Traits::Make('B'), 1); }, "ABCB", 2},
      {"Locate past a match", "ABCB", [](List& l) { return l.Locate(Traits::Make('B'), 3); },
       "ABCB", 4},
      {"Locate from the size finds only the last", "ABCB",
       [](List& l) { return l.Locate(Traits::Make('A'), 4); }, "ABCB", 0},
      {"Locate from the size", "ABCB", [](List& l) { return l.Locate(Traits::Make('B'), 4); },
       "ABCB", 4},
      {"Locate past the size", "ABCB", [](List& l) { return l.Locate(Traits::Make('B'), 5); },
       "ABCB", 0},
      {"Locate from 0 starts at 1", "ABCB", [](List& l) { return l.Locate(Traits::Make('A'), 0); },
       "ABCB", 1},
      {"Locate from a negative position", "ABCB",
       [](List& l) { return l.Locate(Traits::Make('A'), -5); }, "ABCB", 1},
      {"Locate absent", "ABCB", [](List& l) { return l.Locate(Traits::Make('Z'), 1); }, "ABCB", 0},
      {"Locate in an empty list", "", [](List& l) { return l.Locate(Traits::Make('A'), 1); }, "",
       0},
      {"NbOccur", "ABAAB", [](List& l) { return l.NbOccur(Traits::Make('A')); }, "ABAAB", 3},
      {"NbOccur absent", "ABAAB", [](List& l) { return l.NbOccur(Traits::Make('C')); }, "ABAAB", 0},
      {"RemoveValue removes the first", "ABAB",
       [](List& l) { return l.RemoveValue(Traits::Make('B')); }, "AAB", 2},
      {"RemoveValue absent", "ABAB", [](List& l) { return l.RemoveValue(Traits::Make('C')); },
       "ABAB", 0},
      {"RemoveDuplicates", "ABAAB", [](List& l) { return l.RemoveDuplicates(); }, "AB", 3},
      {"RemoveDuplicates keeps the order of survivors", "CABCBA",
       [](List& l) { return l.RemoveDuplicates(); }, "CAB", 3},
      {"RemoveDuplicates without duplicates", "ABC", [](List& l) { return l.RemoveDuplicates(); },
       "ABC", 0},
      {"RemovePosition", "ABC",
       [](List& l) {
         l.RemovePosition(2);
         return 0;
       },
       "AC", 0},
      {"RemovePosition out of range", "ABC",
       [](List& l) {
         // Positions 0 and 4 lie just outside 1 to 3; the removal is ignored and does not throw as
         // operator[] does.
         l.RemovePosition(0);
         l.RemovePosition(4);
         return 0;
       },
       "ABC", 0},
      {"InsertAt the front, middle and end", "AC",
       [](List& l) {
         // "AC" becomes "ABC", then "ZABC", then "ZABCD". The last step inserts at 5, one past the
         // four elements, which is the largest position accepted.
         l.InsertAt(2, Traits::Make('B'));
         l.InsertAt(1, Traits::Make('Z'));
         l.InsertAt(5, Traits::Make('D'));
         return l.Size();
       },
       "ZABCD", 5},
      {"InsertAt out of range", "AB",
       [](List& l) {
         // With two elements, positions 1 to 3 are accepted, so 0 and 4 are the nearest ones
         // refused.
         l.InsertAt(0, Traits::Make('Z'));
         l.InsertAt(4, Traits::Make('Z'));
         return 0;
       },
       "AB", 0},
      {"Replace", "ABC",
       [](List& l) {
         l.Replace(2, Traits::Make('Z'));
         return 0;
       },
       "AZC", 0},
      {"Replace by another element of the list", "ABC",
       [](List& l) {
         // The argument refers to an element inside the list being changed, so it must still be
         // readable when position 1 is overwritten.
         l.Replace(1, l[3]);
         return 0;
       },
       "CBC", 0},
      {"Replace an element by itself", "ABC",
       [](List& l) {
         // Source and target are the same element; giving up the old content before copying would
         // lose it.
         l.Replace(2, l[2]);
         return 0;
       },
       "ABC", 0},
      {"Replace out of range", "ABC",
       [](List& l) {
         // Position 4 is one past the end: InsertAt would accept it, but there is nothing there to
         // replace.
         l.Replace(4, Traits::Make('Z'));
         l.Replace(0, Traits::Make('Z'));
         return 0;
       },
       "ABC", 0},
      {"Size grows with copies of the fill element", "",
       [&x](List& l) {
         l.Size(3, &x);
         return l.Size();
       },
       "XXX", 3},
      {"Size grows with an element of the list", "AB",
       [](List& l) {
         // The fill element lies in the list that grows. If growing moves the storage, the pointer
         // goes stale, so its content must be secured first.
         l.Size(4, &l[1]);
         return l.Size();
       },
       "ABAA", 4},
      {"Size shrinks", "ABC",
       [&x](List& l) {
         l.Size(1, &x);
         return l.Size();
       },
       "A", 1},
      {"Size shrinks without a fill element", "ABC",
       [](List& l) {
         l.Size(2, nullptr);
         return l.Size();
       },
       "AB", 2},
      {"Size refuses to grow without a fill element", "AB",
       [](List& l) {
         // There is nothing to fill positions 3 and 4 with, so the list keeps its size of 2.
         l.Size(4, nullptr);
         return l.Size();
       },
       "AB", 2},
      {"Size refuses a negative count", "AB",
       [&x](List& l) {
         l.Size(-1, &x);
         return l.Size();
       },
       "AB", 2},
      {"Append a list", "AB",
       [](List& l) {
         l.Append(TestFixture::Build("CD"));
         return l.Size();
       },
       "ABCD", 4},
      {"Append a list to itself doubles it", "AB",
       [](List& l) {
         // The source grows along with the target, so the length must be fixed beforehand: two
         // elements are added, not an endless run.
         l.Append(l);
         return l.Size();
       },
       "ABAB", 4},
      {"Append an element of the list", "AB",
       [](List& l) {
         l.Append(l[1]);
         return l.Size();
       },
       "ABA", 3},
      {"RemoveAll", "ABC",
       [](List& l) {
         l.RemoveAll(VRNCollec::ReleaseAllocation);
         return l.Size();
       },
       "", 0},
      {"Intersection appends in reverse order after the content", "X",
       [](List& l) {
         // The result is added to `l` without clearing it. The first operand is taken from its
         // end: C is in "CA", B is not, A is, so "X" becomes "XCA".
         List::Intersection(TestFixture::Build("ABC"), TestFixture::Build("CA"), l);
         return l.Size();
       },
       "XCA", 3},
      {"Intersection into its first operand", "ABC",
       [](List& l) {
         // Reading and writing the same list: C and B are added to "ABC", and the added elements
         // are not matched again, which gives five.
         List::Intersection(l, TestFixture::Build("BC"), l);
         return l.Size();
       },
       "ABCCB", 5},
      {"Assignment to itself", "ABC",
       [](List& l) {
         List& same = l;
         l = same;
         return l.Size();
       },
       "ABC", 3},
      {"Assignment replaces the content", "ABC",
       [](List& l) {
         l = TestFixture::Build("D");
         return l.Size();
       },
       "D", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh list for each row, so no row depends on what an earlier one did.
    List list = TestFixture::Build(c.start);
    EXPECT_EQ(c.operation(list), c.answer);
    EXPECT_EQ(TestFixture::Letters(list), c.after);
  }
}

TYPED_TEST_P(RecordListTest, EqualityCopiesAndPositions) {
  using List = TypeParam;
  const List abc = TestFixture::Build("ABC");
  const List copy(abc);
  EXPECT_EQ(TestFixture::Letters(copy), "ABC");
  EXPECT_EQ(abc == abc, 1);
  EXPECT_EQ(abc == copy, 1);
  EXPECT_EQ(abc != copy, 0);
  EXPECT_EQ(abc == TestFixture::Build("CBA"), 0);  // same elements, other order
  EXPECT_EQ(abc == TestFixture::Build("AB"), 0);
  EXPECT_EQ(abc != TestFixture::Build("ABD"), 1);
  // Both lists are empty; the constructor arguments add no elements and play no part in equality.
  EXPECT_EQ(List() == List(8, 3), 1);

  // Positions outside the list are refused by operator[].
  List list = TestFixture::Build("AB");
  EXPECT_THROW(list[0], std::out_of_range);
  EXPECT_THROW(list[3], std::out_of_range);
  // Reaches the const form of operator[], which must make the same range check.
  const List& constant = list;
  EXPECT_THROW(constant[3], std::out_of_range);
}

TYPED_TEST_P(RecordListTest, CompareWithAFunction) {
  using List = TypeParam;
  using T = typename TestFixture::T;
  // Gives a negative, zero or positive number in the manner of strcmp: A against B gives -1.
  auto by_letter = [](T* left, T* right) {
    return TestFixture::Traits::LetterOf(*left) - TestFixture::Traits::LetterOf(*right);
  };
  const List ab = TestFixture::Build("AB");
  EXPECT_EQ(List::Compare(ab, TestFixture::Build("AB"), by_letter), 0);
  EXPECT_LT(List::Compare(ab, TestFixture::Build("AC"), by_letter), 0);
  // The first elements are equal, so the longer list counts as greater; the next line shows the
  // same with an empty list.
  EXPECT_GT(List::Compare(ab, TestFixture::Build("A"), by_letter), 0);
  EXPECT_LT(List::Compare(TestFixture::Build(""), ab, by_letter), 0);
  EXPECT_EQ(List::Compare(ab, ab, nullptr), 0);  // the same elements
}

// Each TYPED_TEST_P has to be named here; GoogleTest reports a test that is defined but not
// listed.
REGISTER_TYPED_TEST_SUITE_P(RecordListTest, OperationsOnSequences, EqualityCopiesAndPositions,
                            CompareWithAFunction);

using ValueLists = ::testing::Types<VRNListValPLMPSIHelpParamInfos, VRNListValPLMPSIAttrInfos,
                                    VRNListValPLMPSIHelpParamValuation>;
// VRNListValPLMPSIAttrValuation is not among the types, because its elements compare by identity:
// a newly made 'B' would not be found. It has its own test below.
INSTANTIATE_TYPED_TEST_SUITE_P(Lists, RecordListTest, ValueLists);

}  // namespace

namespace {

using xcad::test::CountingValue;
using xcad::test::ElementTraits;

// Valuations compare by identity: a list finds only its own elements.
TEST(AttrValuationList, FindsOnlyItsOwnElements) {
  {
    VRNIValue* value = new CountingValue(7);
    const PLMPSIAttrValuation valuation(ElementTraits<PLMPSIAttrInfos>::Make('A'), value);
    // The valuation holds its own reference, so ours can go; from here on the count equals the
    // number of records holding the value.
    value->Release();

    VRNListValPLMPSIAttrValuation list;
    list.Append(valuation);
    list.Append(valuation);
    EXPECT_EQ(value->RefCount(), 3u);  // the record and its two copies
    EXPECT_EQ(list.Locate(valuation, 1), 0);
    EXPECT_EQ(list.NbOccur(valuation), 0);
    EXPECT_EQ(list.RemoveValue(valuation), 0);
    // list[2] refers to the stored record itself, so the search passes the like-valued record at 1
    // and answers 2.
    EXPECT_EQ(list.Locate(list[2], 1), 2);
    EXPECT_EQ(list.NbOccur(list[1]), 1);
    // Both elements carry the same content but are different records, so neither is a duplicate.
    EXPECT_EQ(list.RemoveDuplicates(), 0);

    const VRNListValPLMPSIAttrValuation copy(list);
    EXPECT_EQ(value->RefCount(), 5u);
    EXPECT_EQ(list == list, 1);
    EXPECT_EQ(list == copy, 0);  // same content, other records

    VRNListValPLMPSIAttrValuation out;
    VRNListValPLMPSIAttrValuation::Intersection(list, copy, out);
    EXPECT_EQ(out.Size(), 0);
    // With the same list on both sides, each record meets itself, so both are added to the still
    // empty `out`.
    VRNListValPLMPSIAttrValuation::Intersection(list, list, out);
    EXPECT_EQ(out.Size(), 2);

    // The argument refers to the element being removed, so it must not be read once that element
    // is gone. The answer is its position, 1.
    EXPECT_EQ(list.RemoveValue(list[1]), 1);
    EXPECT_EQ(list.Size(), 1);
  }
  // Checked after the block, when the record and the lists are gone; a reference that was not
  // given back would keep the value alive.
  EXPECT_EQ(CountingValue::live, 0);
}

// An element without value equals nothing, not even a copy of itself.
TEST(HelpParamValuationList, ElementWithoutValueIsNeverFound) {
  VRNIValue* none = nullptr;
  const PLMPSIHelpParamValuation empty(ElementTraits<PLMPSIHelpParamInfos>::Make('A'), none);
  VRNListValPLMPSIHelpParamValuation list;
  list.Append(empty);
  list.Append(empty);
  list.Append(ElementTraits<PLMPSIHelpParamValuation>::Make('B'));
  EXPECT_EQ(list.Locate(empty, 1), 0);
  // Even the stored element does not match itself, so identity does not help here as it does for
  // attribute valuations.
  EXPECT_EQ(list.Locate(list[1], 1), 0);
  EXPECT_EQ(list.NbOccur(empty), 0);
  EXPECT_EQ(list.RemoveValue(empty), 0);
  EXPECT_EQ(list.RemoveDuplicates(), 0);
  EXPECT_EQ(list.Size(), 3);
  // Elements 1 and 2 do not equal themselves, so this answer cannot come from comparing elements;
  // the list has to recognize itself first.
  EXPECT_EQ(list == list, 1);  // the same list
  const VRNListValPLMPSIHelpParamValuation copy(list);
  EXPECT_EQ(list == copy, 0);  // position 1 holds no value
  // The search goes past the two elements without value to position 3, where a separately made 'B'
  // matches by value.
  EXPECT_EQ(list.Locate(ElementTraits<PLMPSIHelpParamValuation>::Make('B'), 1), 3);
}

TEST(ListOfValuationLists, ElementsCompareAsLists) {
  {
    VRNIValue* value = new CountingValue(1);
    VRNListValPLMPSIAttrValuation inner;
    inner.Append(PLMPSIAttrValuation(ElementTraits<PLMPSIAttrInfos>::Make('A'), value));
    value->Release();

    VRNListValVRNListValPLMPSIAttrValuation lists;
    lists.Append(VRNListValPLMPSIAttrValuation());
    lists.Append(inner);
    EXPECT_EQ(value->RefCount(), 2u);  // inner's record and the copy in `lists`
    EXPECT_EQ(lists.Locate(VRNListValPLMPSIAttrValuation(), 1), 1);  // empty lists are equal
    EXPECT_EQ(lists.Locate(inner, 1), 0);                            // a copy holds other records
    EXPECT_EQ(lists.Locate(lists[2], 1), 2);
    lists.Append(VRNListValPLMPSIAttrValuation());
    // The empty lists at 1 and 3 are equal, so the later one goes; `inner`'s copy stays at 2.
    EXPECT_EQ(lists.RemoveDuplicates(), 1);
    EXPECT_EQ(lists.Size(), 2);
    // Growing from 2 to 5 adds three copies of element 2, each with a reference of its own: 2 + 3
    // = 5.
    lists.Size(5, &lists[2]);
    EXPECT_EQ(value->RefCount(), 5u);
    // Shrinking needs no fill element. The empty list at 1 remains, the four copies give back
    // their references, and `inner` holds the last one.
    lists.Size(1, nullptr);
    EXPECT_EQ(value->RefCount(), 1u);
  }
  EXPECT_EQ(CountingValue::live, 0);
}

}  // namespace
