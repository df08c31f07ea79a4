/*
 * Keeps untyped pointers in a vector under positions counted from 1. An out-of-range position
 * reads as null, and edits there return false and change nothing. Removing a pointer never frees
 * its target.
 */
#include "VRNRawCollPV.h"

#include <cstddef>
#include <cstdint>

void VRNRawCollPV::Size(int count) {
  if (count < 0) return;
  // Growth fills the new positions with null; shrinking drops pointers from the end.
  items_.resize(static_cast<std::size_t>(count), nullptr);
}

void* VRNRawCollPV::Get(int position) const {
  if (position < 1 || position > Size()) return nullptr;
  return items_[static_cast<std::size_t>(position - 1)];
}

bool VRNRawCollPV::Set(int position, void* pointer) {
  if (position < 1 || position > Size()) return false;
  items_[static_cast<std::size_t>(position - 1)] = pointer;
  return true;
}

void VRNRawCollPV::Append(void* pointer) { items_.push_back(pointer); }

bool VRNRawCollPV::InsertAt(int position, void* pointer) {
  // Size() + 1 is valid here: with three items, position 4 inserts at the end.
  if (position < 1 || position > Size() + 1) return false;
  items_.insert(items_.begin() + (position - 1), pointer);
  return true;
}

bool VRNRawCollPV::RemovePosition(int position) {
  if (position < 1 || position > Size()) return false;
  items_.erase(items_.begin() + (position - 1));
  return true;
}

void VRNRawCollPV::RemoveAll(VRNCollec::MemoryHandling mode) {
  items_.clear();
  if (mode == VRNCollec::ReleaseAllocation) items_.shrink_to_fit();
}

void VRNRawCollPV::Reserve(int capacity) {
  if (capacity > 0) items_.reserve(static_cast<std::size_t>(capacity));
}

namespace {

int CompareRaw(void* context, void* left, void* right) {
  auto compare = *static_cast<VRNRawCollPV::CompareFunction*>(context);
  if (compare != nullptr) return compare(left, right);
  if (left == right) return 0;
  // Without a callback the order is by address, compared as integers because `<` on unrelated
  // pointers is unspecified.
  return reinterpret_cast<std::uintptr_t>(left) < reinterpret_cast<std::uintptr_t>(right) ? -1 : 1;
}

}  // namespace

int VRNRawCollPV::Compare(const VRNRawCollPV& a, const VRNRawCollPV& b, CompareFunction compare) {
  // The context is the address of this call's own parameter, valid until the comparison returns.
  return Compare(a, b, &CompareRaw, &compare);
}

int VRNRawCollPV::Compare(const VRNRawCollPV& a, const VRNRawCollPV& b, CompareWithContext compare,
                          void* context) {
  const std::size_t common = a.items_.size() < b.items_.size() ? a.items_.size() : b.items_.size();
  // A null callback here skips the elements, so only the sizes decide, unlike the overload above.
  if (compare != nullptr) {
    for (std::size_t i = 0; i < common; ++i) {
      const int answer = compare(context, a.items_[i], b.items_[i]);
      if (answer != 0) return answer;
    }
  }
  // With equal common elements, the shorter list comes first.
  if (a.items_.size() == b.items_.size()) return 0;
  return a.items_.size() < b.items_.size() ? -1 : 1;
}
