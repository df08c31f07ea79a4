// Member definitions of VRNRecordList, included only by the sources that instantiate it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "VRNRecordList.h"

template <typename T>
VRNRecordList<T>::VRNRecordList() = default;

template <typename T>
VRNRecordList<T>::VRNRecordList(int capacity) : array_(capacity) {}

template <typename T>
VRNRecordList<T>::VRNRecordList(int capacity, int /*ignored*/) : array_(capacity) {}

// Null positions of `other` are skipped, so the copy holds real elements only.
template <typename T>
VRNRecordList<T>::VRNRecordList(const VRNRecordList& other) {
  array_.Reserve(other.Size());
  // The destructor does not run for an object whose constructor throws, so the copies made so far
  // have to be deleted here before the exception goes on.
  try {
    for (int p = 1; p <= other.Size(); ++p) {
      if (const T* element = other.At(p)) Append(*element);
    }
  } catch (...) {
    DeleteAll();
    throw;
  }
}

template <typename T>
VRNRecordList<T>::~VRNRecordList() {
  DeleteAll();
}

template <typename T>
VRNRecordList<T>& VRNRecordList<T>::operator=(const VRNRecordList& other) {
  if (this == &other) return *this;
  // Copy first, then swap arrays: a failed copy leaves the list as it was.
  VRNRecordList copy(other);
  // After the swap `copy` owns the previous elements, and its destructor deletes them on return.
  std::swap(array_, copy.array_);
  return *this;
}

// Both comparisons end here, since operator== negates this result. Two null positions count as
// equal, a null against an element as different.
template <typename T>
int VRNRecordList<T>::operator!=(const VRNRecordList& other) const {
  if (this == &other) return 0;
  if (Size() != other.Size()) return 1;
  for (int p = 1; p <= Size(); ++p) {
    const T* mine = At(p);
    const T* theirs = other.At(p);
    if (mine == nullptr || theirs == nullptr) {
      if (mine != theirs) return 1;
      continue;
    }
    // Uses T's `!=`, so even the list's operator== depends on `!=` and not on T's `==`.
    if (*mine != *theirs) return 1;
  }
  return 0;
}

template <typename T>
int VRNRecordList<T>::operator==(const VRNRecordList& other) const {
  return (*this != other) ? 0 : 1;
}

template <typename T>
T& VRNRecordList<T>::operator[](int position) {
  // The test is on the pointer, so a null stored inside the range raises the same exception as a
  // bad position.
  T* element = At(position);
  if (element == nullptr) throw std::out_of_range("list position out of range");
  return *element;
}

template <typename T>
const T& VRNRecordList<T>::operator[](int position) const {
  const T* element = At(position);
  if (element == nullptr) throw std::out_of_range("list position out of range");
  return *element;
}

template <typename T>
int VRNRecordList<T>::Size() const {
  return array_.Size();
}

template <typename T>
void VRNRecordList<T>::Size(int count, const T* fill) {
  const int size = Size();
  if (count < 0 || count == size) return;
  if (count > size) {
    if (fill == nullptr) return;  // nothing to fill the new positions with
    array_.Reserve(count);
    // Copy the fill element once first: `fill` may be an element of this list.
    const T model(*fill);
    for (int p = size + 1; p <= count; ++p) Append(model);
    return;
  }
  // The elements are deleted while their pointers can still be read; cutting the array comes last.
  // Going from 5 to 2 deletes positions 3, 4 and 5.
  for (int p = count + 1; p <= size; ++p) Delete(At(p));
  array_.Size(count);
}

template <typename T>
void VRNRecordList<T>::Append(const T& value) {
  // The unique_ptr owns the copy until the array has taken the pointer, so an exception from the
  // array's Append does not leak it.
  auto copy = std::make_unique<T>(value);
  array_.Append(copy.get());
  copy.release();
}

template <typename T>
void VRNRecordList<T>::Append(const VRNRecordList& other) {
  const int count = other.Size();  // fixed first, so that appending a list to itself ends
  array_.Reserve(Size() + count);
  for (int p = 1; p <= count; ++p) {
    if (const T* element = other.At(p)) Append(*element);
  }
}

template <typename T>
void VRNRecordList<T>::InsertAt(int position, const T& value) {
  if (position < 1 || position > Size() + 1) return;
  auto copy = std::make_unique<T>(value);
  // The result decides ownership: when the array refuses the pointer, the unique_ptr keeps the
  // copy and deletes it.
  if (array_.InsertAt(position, copy.get())) copy.release();
}

template <typename T>
void VRNRecordList<T>::Replace(int position, const T& value) {
  if (position < 1 || position > Size()) return;
  // Copy before deleting: `value` may be the element being replaced.
  auto copy = std::make_unique<T>(value);
  T* old = At(position);
  // The new pointer is stored before the old element is deleted, so the array does not hold a
  // deleted pointer in between.
  array_.Set(position, copy.release());
  Delete(old);
}

// In the list A, B, A, Locate(A, 2) gives 3. A start past the end skips the loop and gives 0.
template <typename T>
int VRNRecordList<T>::Locate(const T& value, int from) const {
  if (from < 1) from = 1;
  for (int p = from; p <= Size(); ++p) {
    const T* element = At(p);
    if (element != nullptr && *element == value) return p;
  }
  return 0;
}

template <typename T>
int VRNRecordList<T>::NbOccur(const T& value) {
  int count = 0;
  for (int p = 1; p <= Size(); ++p) {
    const T* element = At(p);
    if (element != nullptr && *element == value) ++count;
  }
  return count;
}

template <typename T>
int VRNRecordList<T>::RemoveValue(const T& value) {
  const int position = Locate(value, 1);
  if (position == 0) return 0;
  // `value` may refer to the element deleted here, so it must not be read after this call.
  RemovePosition(position);
  return position;
}

template <typename T>
void VRNRecordList<T>::RemovePosition(int position) {
  if (position < 1 || position > Size()) return;
  // Fetched before the removal, because afterwards the same position names the next element.
  T* element = At(position);
  array_.RemovePosition(position);
  Delete(element);
}

template <typename T>
int VRNRecordList<T>::RemoveDuplicates() {
  int removed = 0;
  for (int i = 1; i <= Size(); ++i) {
    const T* kept = At(i);
    if (kept == nullptr) continue;
    // `j` advances only when nothing was removed, since a removal brings the next element to `j`.
    // In A, B, A, A both later A's go at position 3, which leaves A, B and returns 2.
    for (int j = i + 1; j <= Size();) {
      const T* later = At(j);
      if (later != nullptr && *kept == *later) {
        RemovePosition(j);
        ++removed;
      } else {
        ++j;
      }
    }
  }
  return removed;
}

template <typename T>
void VRNRecordList<T>::RemoveAll(VRNCollec::MemoryHandling mode) {
  // DeleteAll leaves the size as it was, with null positions; the array call below drops those.
  DeleteAll();
  array_.RemoveAll(mode);
}

template <typename T>
void VRNRecordList<T>::Intersection(const VRNRecordList& a, const VRNRecordList& b,
                                    VRNRecordList& out) {
  // Sizes fixed first: `out` may be `a` or `b`.
  const int size_a = a.Size();
  const int size_b = b.Size();
  for (int p = size_a; p >= 1; --p) {
    const T* element = a.At(p);
    if (element == nullptr) continue;
    for (int q = 1; q <= size_b; ++q) {
      const T* candidate = b.At(q);
      if (candidate != nullptr && *candidate == *element) {
        out.Append(*element);
        // One match is enough, so repeats in `b` do not repeat the element in `out`, while repeats
        // in `a` are each appended. With a = 1, 2, 3 and b = 3, 1, `out` receives 3, then 1.
        break;
      }
    }
  }
}

namespace vrn_record_list_detail {

// Adapts the typed function to the array's untyped callback. `context` points to the `compare`
// parameter of VRNRecordList::Compare, which lives until the array comparison returns.
template <typename T>
int CompareElements(void* context, void* left, void* right) {
  auto compare = *static_cast<typename VRNRecordList<T>::CompareFunction*>(context);
  if (compare != nullptr) return compare(static_cast<T*>(left), static_cast<T*>(right));
  if (left == right) return 0;
  // std::less gives a total order even for pointers to unrelated objects, which the built-in `<`
  // does not promise.
  return std::less<void*>()(left, right) ? -1 : 1;
}

}  // namespace vrn_record_list_detail

template <typename T>
int VRNRecordList<T>::Compare(const VRNRecordList& a, const VRNRecordList& b,
                              CompareFunction compare) {
  return VRNRawCollPV::Compare(a.array_, b.array_, &vrn_record_list_detail::CompareElements<T>,
                               &compare);
}

template <typename T>
T* VRNRecordList<T>::At(int position) const {
  // The cast is valid because the non-null pointers stored in the array come from make_unique<T>.
  return static_cast<T*>(array_.Get(position));
}

template <typename T>
void VRNRecordList<T>::Delete(T* element) {
  delete element;  // a null position holds nothing to delete
}

// Each position is set to null before its element is deleted, so no dangling pointer stays behind.
// The size does not change: the caller either empties the array next or is destroying the list.
template <typename T>
void VRNRecordList<T>::DeleteAll() {
  for (int p = Size(); p >= 1; --p) {
    T* element = At(p);
    array_.Set(p, nullptr);
    Delete(element);
  }
}
