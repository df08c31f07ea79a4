// Sets of identifiers for the mapping reader's duplicate checks: a table refuses a reference
// whose XCAD or Tesmo identifier is already used by one of its references, and a reference
// refuses such an instance. Walking the lists for every element read would make reading
// quadratic; these sets make each check constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "XCADPrefetchConfig.h"

namespace xcad::interchange {

/// A 64-bit hash of `text`, eight bytes at a time. Identifiers are short (10 to 40 bytes) and
/// differ in a few digits: each word is multiplied in and folded, and the end mixes every bit
/// of the state into the low ones, which place a text in the set.
inline std::uint64_t HashText(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const auto word = [](const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  const auto half = [](const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return static_cast<std::uint64_t>(value);
  };
  const char* at = text.data();
  const std::size_t size = text.size();
  std::uint64_t hash = (size + 1) * kMultiplier;
  const auto add = [&hash](std::uint64_t value) {
    hash = (hash ^ value) * kMultiplier;
    hash ^= hash >> 32;
  };
  if (size >= 8) {
    // The last word overlaps the one before it when the size is not a multiple of eight; the
    // size, mixed in first, keeps texts of other sizes apart.
    const char* const last = at + size - 8;
    for (; at < last; at += 8) add(word(at));
    add(word(last));
  } else if (size >= 4) {
    add(half(at) << 32 | half(at + size - 4));
  } else if (size > 0) {
    add(static_cast<std::uint64_t>(static_cast<unsigned char>(at[0])) << 16 |
        static_cast<std::uint64_t>(static_cast<unsigned char>(at[size / 2])) << 8 |
        static_cast<unsigned char>(at[size - 1]));
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 33;
  return hash;
}

/// An open-addressing hash set of the texts of numbered entries. A slot holds only the text's
/// hash and the entry's number (8 bytes), so that the set of a large table stays small enough to
/// stay in cache; a text is read, through `text_of(entry)`, only when the hashes match.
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
    // A set that grows one text at a time is rebuilt each time it doubles. Up to kQuadrupleUpTo
    // slots (2 MiB) such a growth is fourfold instead: half as many rebuilds, moving a third as
    // many texts, while the room it holds in spare stays under 2 MiB. Room asked for at once
    // is given as it is.
    std::size_t capacity = 16;
    while (capacity < (count_ + count) * 2) capacity *= 2;
    if (capacity == slots_.size() * 2 && capacity * 2 <= kQuadrupleUpTo) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  /// The hash of a text, which also places it: growing the set then reads no text again. Never
  /// 0, which marks a free slot.
  static std::uint32_t Tag(std::string_view text) {
    const std::uint64_t hash = HashText(text);
    const auto tag = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    return tag != 0 ? tag : 1u;
  }

  /// The tag held by the first slot a text of tag `tag` is looked for in (0 when free): reading
  /// it for two sets before searching either lets both slots come from memory at once.
  std::uint32_t FirstSlotTag(std::uint32_t tag) const { return slots_[tag & mask_].tag; }
  /// Asks for the first slot of tag `tag` to be brought into the cache, for a Find to come.
  void Prefetch(std::uint32_t tag) const {
    if (!slots_.empty()) xcad::system::PrefetchForRead(&slots_[tag & mask_]);
  }
  /// The position of that first slot, for a text not in the set when the slot is free.
  Position FirstPosition(std::uint32_t tag) const { return Position{tag & mask_, tag, false}; }

  /// Where `text` is or would go. The set must have room (Reserve).
  template <typename TextOf>
  Position Find(std::string_view text, const TextOf& text_of) const {
    return Find(text, Tag(text), text_of);
  }
  /// As above, with the text's tag already worked out.
  template <typename TextOf>
  Position Find(std::string_view text, std::uint32_t tag, const TextOf& text_of) const {
    for (std::size_t i = tag & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.tag == 0) return Position{i, tag, false};
      if (slot.tag == tag && text_of(slot.entry) == text) return Position{i, tag, true};
    }
  }

  /// Adds entry `entry` at the position Find gave for its text (when not found).
  void Place(const Position& position, std::uint32_t entry) {
    slots_[position.index] = Slot{position.tag, entry};
    ++count_;
  }

  /// Adds entry `entry`, whose text may be there already (it is then found either way).
  template <typename TextOf>
  void Insert(std::string_view text, std::uint32_t entry, const TextOf& text_of) {
    Reserve(1);
    const Position position = Find(text, text_of);
    if (!position.found) Place(position, entry);
  }

 private:
  static constexpr std::size_t kQuadrupleUpTo = std::size_t{1} << 18;

  struct Slot {
    std::uint32_t tag = 0;  // the text's hash, never 0; 0 marks a free slot
    std::uint32_t entry = 0;
  };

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

/// The tags (IdSet::Tag) of an entry's XCAD and Tesmo identifiers, for a reader that worked
/// them out as it read the identifiers; 0 for a tag not worked out.
struct IdTags {
  std::uint32_t xcad = 0;
  std::uint32_t tesmo = 0;
};

/// The XCAD and Tesmo identifiers used in one list, for the refusal rule of mapping objects:
/// an entry is a duplicate when its XCAD identifier or its Tesmo identifier is already used.
/// Entries are numbered by the caller; `Entries` gives their texts: `XCADID(entry)` and
/// `TesmoID(entry)`, as string views.
template <typename Entries>
class PairIndex {
 public:
  explicit PairIndex(Entries entries) : entries_(entries) {}

  /// Prepares room for `count` more entries.
  void Reserve(std::size_t count) {
    xcad_ids_.Reserve(count);
    tesmo_ids_.Reserve(count);
  }
  /// Adds an entry already in the list (duplicates among them are kept as they are).
  void Insert(std::uint32_t entry) {
    xcad_ids_.Insert(entries_.XCADID(entry), entry, XCADIDs());
    tesmo_ids_.Insert(entries_.TesmoID(entry), entry, TesmoIDs());
  }
  /// Announces the tag of an identifier of the entry to come (`xcad` for its XCAD identifier,
  /// else its Tesmo identifier) as soon as it is read: its slot is fetched while the rest of the
  /// entry is parsed. Only a hint: TryInsert checks whatever it is given.
  void Announce(std::uint32_t tag, bool xcad) { (xcad ? xcad_ids_ : tesmo_ids_).Prefetch(tag); }
  /// Adds entry `entry`, with these identifiers, unless one of them is in use; false when
  /// refused. `tags` holds their tags where they are known (they are worked out otherwise).
  bool TryInsert(std::string_view xcad_id, std::string_view tesmo_id, std::uint32_t entry,
                 IdTags tags = {}) {
    Reserve(1);
    const std::uint32_t x_tag = tags.xcad != 0 ? tags.xcad : IdSet::Tag(xcad_id);
    const std::uint32_t t_tag = tags.tesmo != 0 ? tags.tesmo : IdSet::Tag(tesmo_id);
    // Both first slots are read before either set is searched (see FirstSlotTag); when both are
    // free, neither identifier is in use.
    const std::uint32_t x_first = xcad_ids_.FirstSlotTag(x_tag);
    const std::uint32_t t_first = tesmo_ids_.FirstSlotTag(t_tag);
    if ((x_first | t_first) == 0) {
      xcad_ids_.Place(xcad_ids_.FirstPosition(x_tag), entry);
      tesmo_ids_.Place(tesmo_ids_.FirstPosition(t_tag), entry);
      return true;
    }
    const IdSet::Position x = xcad_ids_.Find(xcad_id, x_tag, XCADIDs());
    if (x.found) return false;
    const IdSet::Position t = tesmo_ids_.Find(tesmo_id, t_tag, TesmoIDs());
    if (t.found) return false;
    xcad_ids_.Place(x, entry);
    tesmo_ids_.Place(t, entry);
    return true;
  }

 private:
  auto XCADIDs() const {
    return [this](std::uint32_t entry) { return entries_.XCADID(entry); };
  }
  auto TesmoIDs() const {
    return [this](std::uint32_t entry) { return entries_.TesmoID(entry); };
  }

  Entries entries_;
  IdSet xcad_ids_;
  IdSet tesmo_ids_;
};

}  // namespace xcad::interchange
