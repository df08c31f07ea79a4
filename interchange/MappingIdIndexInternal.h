// Sets of identifiers for the mapping reader's duplicate checks: a table refuses a reference
// whose XCAD or Tesmo identifier is already used by one of its references, and a reference
// refuses such an instance. Walking the lists for every element read would make reading
// quadratic; these sets make each check constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace xcad::interchange {

/// An open-addressing hash set of texts. It holds views: the texts must outlive the set.
class IdSet {
 public:
  /// A place in the set found by Find: where the text is, or where it would go.
  struct Position {
    std::size_t index;
    std::uint32_t tag;
    bool found;
  };

  /// Prepares room for `count` more texts, so that Find's positions stay valid while they are
  /// added.
  void Reserve(std::size_t count) {
    if ((count_ + count) * 2 <= slots_.size()) return;
    std::size_t capacity = 16;
    while (capacity < (count_ + count) * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  /// Where `text` is or would go. The set must have room (Reserve).
  Position Find(std::string_view text) const {
    const std::uint32_t tag = Tag(text);
    for (std::size_t i = tag & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.tag == 0) return Position{i, tag, false};
      if (slot.tag == tag && slot.size == text.size() &&
          std::memcmp(slot.data, text.data(), text.size()) == 0) {
        return Position{i, tag, true};
      }
    }
  }

  /// Adds `text` at the position Find gave for it (when not found).
  void Place(const Position& position, std::string_view text) {
    slots_[position.index] =
        Slot{text.data(), static_cast<std::uint32_t>(text.size()), position.tag};
    ++count_;
  }

  /// Adds `text`, which may be there already (it is then found either way).
  void Insert(std::string_view text) {
    Reserve(1);
    const Position position = Find(text);
    if (!position.found) Place(position, text);
  }

 private:
  struct Slot {
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t tag = 0;  // the text's hash, never 0; 0 marks a free slot
  };

  // The hash of a text, which also places it: growing the set then reads no text again.
  static std::uint32_t Tag(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>()(text);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32)) | 1u;
  }

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    for (const Slot& slot : old) {
      if (slot.tag == 0) continue;
      std::size_t i = slot.tag & mask_;
      while (slots_[i].tag != 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

/// The XCAD and Tesmo identifiers used in one list, for the refusal rule of mapping objects:
/// an entry is a duplicate when its XCAD identifier or its Tesmo identifier is already used.
class PairIndex {
 public:
  /// Prepares room for `count` more entries.
  void Reserve(std::size_t count) {
    xcad_ids_.Reserve(count);
    tesmo_ids_.Reserve(count);
  }
  /// Adds an entry already in the list (duplicates among them are kept as they are).
  void Insert(std::string_view xcad_id, std::string_view tesmo_id) {
    xcad_ids_.Insert(xcad_id);
    tesmo_ids_.Insert(tesmo_id);
  }
  /// Adds the entry unless one of its identifiers is in use; false when refused.
  bool TryInsert(std::string_view xcad_id, std::string_view tesmo_id) {
    Reserve(1);
    const IdSet::Position x = xcad_ids_.Find(xcad_id);
    if (x.found) return false;
    const IdSet::Position t = tesmo_ids_.Find(tesmo_id);
    if (t.found) return false;
    xcad_ids_.Place(x, xcad_id);
    tesmo_ids_.Place(t, tesmo_id);
    return true;
  }

 private:
  IdSet xcad_ids_;
  IdSet tesmo_ids_;
};

}  // namespace xcad::interchange
