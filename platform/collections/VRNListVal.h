// VRNListVal: the platform's value lists, with positions counted from 1.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

/// An ordered list of values with 1-based positions.
template <typename T>
class VRNListVal {
 public:
  VRNListVal() = default;

  /// Number of values.
  int Size() const { return static_cast<int>(items_.size()); }
  /// The value at `position`, from 1 to Size(). The position must be in range.
  T& operator[](int position) { return items_[static_cast<std::size_t>(position - 1)]; }
  const T& operator[](int position) const { return items_[static_cast<std::size_t>(position - 1)]; }
  /// Appends a copy of `value`.
  void Append(const T& value) { items_.push_back(value); }
  /// Appends `value`, moving it in.
  void Append(T&& value) { items_.push_back(std::move(value)); }
  /// First position, from `from` (1-based) upwards, whose value equals `value`; 0 when absent.
  int Locate(const T& value, int from = 1) const {
    if (from < 1) from = 1;
    for (std::size_t i = static_cast<std::size_t>(from - 1); i < items_.size(); ++i) {
      if (items_[i] == value) return static_cast<int>(i + 1);
    }
    return 0;
  }
  /// Removes every value.
  void RemoveAll() { items_.clear(); }
  /// Reserves room for `count` values.
  void Reserve(int count) {
    if (count > 0) items_.reserve(static_cast<std::size_t>(count));
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};

class VRNString;
class VRNUnicodeString;
using VRNListValVRNString = VRNListVal<VRNString>;
using VRNListValVRNUnicodeString = VRNListVal<VRNUnicodeString>;
