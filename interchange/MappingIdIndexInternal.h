// Sets of identifiers for the mapping reader's duplicate checks: a table refuses a reference
// whose XCAD or Tesmo identifier is already used by one of its references, and a reference
// refuses such an instance. Walking the lists for every element read would make reading
// quadratic; these sets make each check constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace xcad::interchange {

/// An open-addressing hash set of texts. It holds views: the texts must outlive the set.
class IdSet {
 public:
  /// Prepares room for `count` texts without growing.
  void Reserve(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  /// True when `text` is in the set.
  bool Contains(std::string_view text) const {
    if (slots_.empty()) return false;
    const std::size_t hash = Hash(text);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.used) return false;
      if (slot.hash == hash && slot.text == text) return true;
    }
  }

  /// Adds `text` (a text already there may be added again; it is then found either way).
  void Insert(std::string_view text) {
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Place(Slot{Hash(text), text, true});
    ++count_;
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::string_view text;
    bool used = false;
  };

  static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

  void Place(const Slot& slot) {
    std::size_t i = slot.hash & mask_;
    while (slots_[i].used) i = (i + 1) & mask_;
    slots_[i] = slot;
  }

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    for (const Slot& slot : old) {
      if (slot.used) Place(slot);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

/// The XCAD and Tesmo identifiers used in one list, for the refusal rule of mapping objects:
/// an entry is a duplicate when its XCAD identifier or its Tesmo identifier is already used.
struct PairIndex {
  IdSet xcad_ids;
  IdSet tesmo_ids;

  void Reserve(std::size_t count) {
    xcad_ids.Reserve(count);
    tesmo_ids.Reserve(count);
  }
  bool Refuses(std::string_view xcad_id, std::string_view tesmo_id) const {
    return xcad_ids.Contains(xcad_id) || tesmo_ids.Contains(tesmo_id);
  }
  void Insert(std::string_view xcad_id, std::string_view tesmo_id) {
    xcad_ids.Insert(xcad_id);
    tesmo_ids.Insert(tesmo_id);
  }
};

}  // namespace xcad::interchange
