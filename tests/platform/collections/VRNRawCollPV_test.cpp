// The pointer array: positions from one, refusals outside the range, comparison.
#include <gtest/gtest.h>

#include "VRNCollec.h"
#include "VRNRawCollPV.h"

namespace {

TEST(RawCollPV, PositionsFromOneAndRefusedOutsideTheRange) {
  int a = 1, b = 2, c = 3;
  VRNRawCollPV array(4);
  EXPECT_EQ(array.Size(), 0);
  array.Append(&a);
  array.Append(&c);
  // Inserting at 2 moves &c from position 2 to 3, which the reads below confirm.
  EXPECT_TRUE(array.InsertAt(2, &b));
  EXPECT_TRUE(array.InsertAt(4, &a));  // size + 1 appends
  EXPECT_FALSE(array.InsertAt(6, &a));
  EXPECT_FALSE(array.InsertAt(0, &a));
  ASSERT_EQ(array.Size(), 4);
  EXPECT_EQ(array.Get(1), &a);
  EXPECT_EQ(array.Get(2), &b);
  EXPECT_EQ(array.Get(3), &c);
  EXPECT_EQ(array.Get(0), nullptr);
  EXPECT_EQ(array.Get(5), nullptr);
  EXPECT_FALSE(array.Set(5, &a));
  // The rest close up after a removal: three pointers remain, so position 4 is now outside the
  // range and &b has become the first.
  EXPECT_TRUE(array.RemovePosition(1));
  EXPECT_FALSE(array.RemovePosition(4));
  EXPECT_EQ(array.Get(1), &b);
  // Growing from 3 to 5 fills the added positions with null.
  array.Size(5);
  EXPECT_EQ(array.Size(), 5);
  EXPECT_EQ(array.Get(5), nullptr);
  // A negative size is ignored, and the array keeps its 5 positions.
  array.Size(-1);
  EXPECT_EQ(array.Size(), 5);
  array.RemoveAll(VRNCollec::ReleaseAllocation);
  EXPECT_EQ(array.Size(), 0);
}

int CompareInts(void* left, void* right) {
  return *static_cast<int*>(left) - *static_cast<int*>(right);
}

TEST(RawCollPV, CompareByElementThenBySize) {
  int one = 1, two = 2;
  VRNRawCollPV a, b;
  a.Append(&one);
  b.Append(&one);
  EXPECT_EQ(VRNRawCollPV::Compare(a, b, &CompareInts), 0);
  // Now a is {1} and b is {1, 2}: the shared part is equal, so the shorter array orders first.
  b.Append(&two);
  EXPECT_EQ(VRNRawCollPV::Compare(a, b, &CompareInts), -1);
  EXPECT_EQ(VRNRawCollPV::Compare(b, a, &CompareInts), 1);
  // With sizes equal again, position 2 decides: 1 - 2 is negative.
  a.Append(&one);
  EXPECT_LT(VRNRawCollPV::Compare(a, b, &CompareInts), 0);
  EXPECT_NE(VRNRawCollPV::Compare(a, b, nullptr), 0);  // different pointers at position 2
}

}  // namespace
