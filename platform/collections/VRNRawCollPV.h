// VRNRawCollPV: the platform's growable array of untyped pointers, with positions from 1.
#pragma once

#include <vector>

#include "VRNCollec.h"
#include "XCADExport.h"

/// A growable array of untyped pointers; positions run from 1 to Size(). The array never owns
/// what the pointers designate. Positions outside the valid range are refused: reads answer
/// null, changes do nothing.
class XCAD_EXPORT VRNRawCollPV {
 public:
  /// Compares two elements: negative, 0 or positive.
  using CompareFunction = int (*)(void* left, void* right);
  /// Compares two elements with a context of the caller's.
  using CompareWithContext = int (*)(void* context, void* left, void* right);

  VRNRawCollPV() = default;
  /// An empty array with room for `capacity` pointers.
  explicit VRNRawCollPV(int capacity) { Reserve(capacity); }

  /// Number of positions.
  int Size() const { return static_cast<int>(items_.size()); }
  /// Sets the number of positions to `count` (negative counts are refused); new positions are
  /// null.
  void Size(int count);
  /// The pointer at `position`, or null outside 1..Size().
  void* Get(int position) const;
  /// Sets the pointer at `position` (1..Size()); returns false outside that range.
  bool Set(int position, void* pointer);
  /// Appends `pointer` at position Size() + 1.
  void Append(void* pointer);
  /// Inserts `pointer` at `position` (1..Size() + 1), moving later positions down; returns
  /// false outside that range.
  bool InsertAt(int position, void* pointer);
  /// Removes `position`, moving later positions up; returns false outside 1..Size().
  bool RemovePosition(int position);
  /// Empties the array, keeping or giving back its memory.
  void RemoveAll(VRNCollec::MemoryHandling mode = VRNCollec::KeepAllocation);
  /// Makes room for `capacity` pointers.
  void Reserve(int capacity);

  /// Compares `a` and `b` position by position with `compare`: the first non-zero answer, or,
  /// when every common position compares equal, -1, 0 or 1 as `a` is shorter than, as long as
  /// or longer than `b`. A null function compares the pointers themselves.
  static int Compare(const VRNRawCollPV& a, const VRNRawCollPV& b, CompareFunction compare);
  /// As above, calling `compare(context, left, right)`.
  static int Compare(const VRNRawCollPV& a, const VRNRawCollPV& b, CompareWithContext compare,
                     void* context);

 private:
  std::vector<void*> items_;
};
