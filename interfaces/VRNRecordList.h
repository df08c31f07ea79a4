// VRNRecordList: the one pattern behind the session kit's record lists. A list owns one heap
// copy of each element, kept in the platform's pointer array, at positions 1 to Size().
#pragma once

#include "VRNCollec.h"
#include "VRNRawCollPV.h"
#include "XCADExport.h"

/// A list of values of type T with 1-based positions. Elements are copied in and deleted when
/// they leave the list. Comparisons use T's `==` and `!=`, always with the list's element on
/// the left. Positions outside 1..Size() (1..Size() + 1 for InsertAt) are refused: changes do
/// nothing, and operator[] raises std::out_of_range.
///
/// The members are defined in VRNRecordListImplInternal.h and instantiated in the library for
/// the session kit's element types only.
template <typename T>
class XCAD_EXPORT VRNRecordList {
 public:
  /// Compares two elements: negative, 0 or positive.
  using CompareFunction = int (*)(T* left, T* right);

  /// An empty list.
  VRNRecordList();
  /// An empty list with room for `capacity` elements.
  explicit VRNRecordList(int capacity);
  /// An empty list with room for `capacity` elements; the second argument is ignored.
  VRNRecordList(int capacity, int ignored);
  /// A list of copies of `other`'s elements, in order.
  VRNRecordList(const VRNRecordList& other);
  /// Deletes every element, from the last to the first.
  ~VRNRecordList();
  /// Replaces the content by copies of `other`'s elements; assignment to itself does nothing.
  VRNRecordList& operator=(const VRNRecordList& other);

  /// 1 when both lists have the same size and equal elements position by position.
  int operator==(const VRNRecordList& other) const;
  /// Negation of operator==.
  int operator!=(const VRNRecordList& other) const;

  /// The element at `position` (1-based); std::out_of_range outside 1..Size().
  T& operator[](int position);
  const T& operator[](int position) const;

  /// Number of elements.
  int Size() const;
  /// Sets the number of elements to `count`. Growing appends copies of `*fill` and is refused
  /// (the list stays as it is) when `fill` is null; shrinking deletes the elements past
  /// `count`. A negative count is refused.
  void Size(int count, const T* fill);

  /// Appends a copy of `value`.
  void Append(const T& value);
  /// Appends copies of `other`'s elements, in order (a list appended to itself doubles).
  void Append(const VRNRecordList& other);
  /// Inserts a copy of `value` at `position` (1..Size() + 1).
  void InsertAt(int position, const T& value);
  /// Replaces the element at `position` by a copy of `value`.
  void Replace(int position, const T& value);

  /// First position from `from` upwards whose element == `value`; 0 when none or when `from`
  /// is past the end. A `from` below 1 starts at 1.
  int Locate(const T& value, int from = 1) const;
  /// Number of elements == `value`.
  int NbOccur(const T& value);
  /// Removes the first element == `value`; returns its position, or 0 when none.
  int RemoveValue(const T& value);
  /// Removes the element at `position`; later elements move up.
  void RemovePosition(int position);
  /// Removes every element equal to an earlier one (earlier == later); returns how many. The
  /// survivors keep their order.
  int RemoveDuplicates();
  /// Deletes every element, from the last to the first, then empties the array with `mode`.
  void RemoveAll(VRNCollec::MemoryHandling mode = VRNCollec::KeepAllocation);

  /// Appends to `out` a copy of each element of `a` that some element of `b` equals (element
  /// of `b` == element of `a`), taking `a` from its last element to its first. `out` is not
  /// emptied first.
  static void Intersection(const VRNRecordList& a, const VRNRecordList& b, VRNRecordList& out);
  /// Compares `a` and `b` position by position with `compare` (element pointers): the first
  /// non-zero answer, else -1, 0 or 1 by size. A null function compares element addresses.
  static int Compare(const VRNRecordList& a, const VRNRecordList& b, CompareFunction compare);

 private:
  T* At(int position) const;
  static void Delete(T* element);
  void DeleteAll();

  VRNRawCollPV array_;
};
