// The comparison of two mapping tables and its JSON form.
//
// Pairing: every entry of both sides is a node; nodes that share an XCAD identifier or a PLM
// identifier are linked (union-find), so that each connected group holds the entries that the
// table's equality ties together. A group of one old and one new entry is a pair; a group with
// entries on one side only is added or removed; any other group is ambiguous. References are
// grouped first, then the instances of each pair of references, then every instance left over
// (those of unpaired references and those that left their reference), which finds the moves;
// there an empty identifier links nothing, as the table only compares instances of one
// reference.
#include "XCADMappingDiff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "JsonTextInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNOmxJsonInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

using xcad::mapping::FieldAccess;
using Change = XCADMappingDiff::Change;
using Field = XCADMappingDiff::Field;
using Kind = XCADMappingDiff::Kind;
using Object = XCADMappingDiff::Object;

// The view owns nothing, so the text behind it must outlive it; GroupEntries keeps such views as
// map keys for the length of a pass.
std::string_view View(std::string_view text) { return text; }
// The XCAD identifier of an entry, as a value of the comparison's records.
VRNUnicodeString IdOf(const XCADMappingPrivateObject& entry) {
  return VRNUnicodeString(FieldAccess::XCADID(entry));
}

// Connected groups of nodes, by union-find with path halving.
class Links {
 public:
  // Each node starts as its own root, that is, as a group of one.
  explicit Links(std::size_t nodes) : parent_(nodes) {
    for (std::size_t i = 0; i < nodes; ++i) parent_[i] = i;
  }
  // Each step links the node to its grandparent, which shortens the chain for later calls. With 3
  // -> 2 -> 1 -> 0, Root(3) returns 0 and leaves 3 -> 1 -> 0.
  std::size_t Root(std::size_t node) {
    while (parent_[node] != node) {
      parent_[node] = parent_[parent_[node]];
      node = parent_[node];
    }
    return node;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Root(a);
    b = Root(b);
    // The smaller root stays the root, so a group's root is its lowest node. Join(4, 2) followed
    // by Join(2, 1) makes 1 the root of all three.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

// Entries that the equality ties together: indices into the old and the new list, ascending.
struct Group {
  std::vector<std::size_t> olds;
  std::vector<std::size_t> news;
};

// Groups `before` and `after` (private objects) by shared XCAD or PLM identifier. Without
// `link_empty`, an empty identifier links nothing.
std::vector<Group> GroupEntries(const std::vector<const XCADMappingPrivateObject*>& before,
                                const std::vector<const XCADMappingPrivateObject*>& after,
                                bool link_empty = true) {
  // Nodes number the old entries first, then the new ones: with 2 old and 3 new entries, node 3 is
  // after[1].
  const std::size_t total = before.size() + after.size();
  const auto object = [&](std::size_t node) {
    return node < before.size() ? before[node] : after[node - before.size()];
  };
  Links links(total);
  std::unordered_map<std::string_view, std::size_t> first;
  first.reserve(total);
  for (const auto key : {&FieldAccess::XCADID, &FieldAccess::TesmoID}) {
    // Cleared between the passes so that an XCADID is never linked to an equal TesmoID.
    first.clear();
    for (std::size_t node = 0; node < total; ++node) {
      const std::string_view id = View(key(*object(node)));
      if (id.empty() && !link_empty) continue;
      // The map keeps the first node with an identifier, and joining later ones to it connects
      // them all. Links add up over both passes: old (X1, T1), new (X1, T2) and new (X2, T1) form
      // one group, through X1 and then T1.
      const auto [at, inserted] = first.emplace(id, node);
      if (!inserted) links.Join(at->second, node);
    }
  }
  std::vector<Group> groups;
  // Maps a root to its group number; SIZE_MAX marks a root that has no group yet.
  std::vector<std::size_t> group_of(total, SIZE_MAX);
  // Going through the nodes in ascending order keeps both index lists ascending and orders the
  // groups by their lowest node.
  for (std::size_t node = 0; node < total; ++node) {
    const std::size_t root = links.Root(node);
    if (group_of[root] == SIZE_MAX) {
      group_of[root] = groups.size();
      groups.emplace_back();
    }
    Group& group = groups[group_of[root]];
    if (node < before.size()) {
      group.olds.push_back(node);
    } else {
      group.news.push_back(node - before.size());
    }
  }
  return groups;
}

// `a` is the old text and `b` the new one; equal texts leave no record.
void CompareText(Field field, std::string_view a, std::string_view b,
                 std::vector<XCADMappingDiff::FieldChange>& out) {
  if (a != b) out.push_back({field, VRNUnicodeString(a), VRNUnicodeString(b)});
}

// Lists the differing fields in a fixed order. The XCADID is not among them, because Paired
// reports a difference there as a rename.
std::vector<XCADMappingDiff::FieldChange> CompareFields(const XCADMappingPrivateObject& a,
                                                        const XCADMappingPrivateObject& b,
                                                        const XCADMappingPrivateInstance* ref_a,
                                                        const XCADMappingPrivateInstance* ref_b) {
  std::vector<XCADMappingDiff::FieldChange> out;
  CompareText(Field::kTesmoId, FieldAccess::TesmoID(a), FieldAccess::TesmoID(b), out);
  // Only `ref_a` is tested, so the two instance pointers must be both set or both null. References
  // pass null, as they have no RefID to compare.
  if (ref_a != nullptr) {
    CompareText(Field::kRefId, FieldAccess::RefID(*ref_a), FieldAccess::RefID(*ref_b), out);
  }
  if (a.GetIsLocal() != b.GetIsLocal()) {
    // Flags and version numbers are kept as plain text such as true or 12, which WriteFieldValue
    // later writes without quotes.
    out.push_back(
        {Field::kIsLocal, a.GetIsLocal() ? "true" : "false", b.GetIsLocal() ? "true" : "false"});
  }
  CompareText(Field::kStamp, FieldAccess::XSStamp(a), FieldAccess::XSStamp(b), out);
  if (a.GetXSSVersion() != b.GetXSSVersion()) {
    out.push_back({Field::kStampVersion, VRNUnicodeString(std::to_string(a.GetXSSVersion())),
                   VRNUnicodeString(std::to_string(b.GetXSSVersion()))});
  }
  CompareText(Field::kCustomData, FieldAccess::CustomData(a), FieldAccess::CustomData(b), out);
  return out;
}

// A change with its place in the output: the reference it is shown at (new references first,
// then removed ones) and its place there (the reference itself, then its instances).
struct Placed {
  // The index of a new reference, or a value from RemovedAnchor, which lies past all of those.
  std::uint64_t anchor;
  // 0 for the reference itself, 1 + index for an instance, and kLostInstances + index for an
  // instance removed from a reference that has a partner.
  std::uint64_t place;
  Change change;
};

// Sorts the instances a paired reference has lost behind those it holds now, whose places are 1 +
// index. This works while a reference has fewer than 2^40 instances.
constexpr std::uint64_t kLostInstances = std::uint64_t{1} << 40;

// One instance with the reference that holds it.
struct Held {
  // An index into the old or the new references, depending on the list that holds this record.
  std::size_t parent;
  const XCADMappingPrivateInstance* instance;
  // The position in the parent's instance list, kept because pooling and sorting change the
  // record's own position.
  std::size_t index;
};

// Compares two reference lists in three steps that share the partner, group and pool members. It
// keeps references to the lists and pointers into them, so both must stay alive and unchanged
// during Run. Run is meant for one call per object, since the pools and `placed_` are not cleared.
class Comparison {
 public:
  Comparison(XCADMappingReferenceList& before, XCADMappingReferenceList& after)
      : old_refs_(before), new_refs_(after) {}

  std::vector<Change> Run() {
    // The order matters: this step sets the partners that the next one reads, and that one fills
    // the pools that the last one pairs.
    PairReferences();
    PairInstancesInPlace();
    PairLeftOverInstances();
    // The steps add changes out of display order, so they are sorted by reference and then by
    // place; ties keep the order in which they were added.
    std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
      return a.anchor != b.anchor ? a.anchor < b.anchor : a.place < b.place;
    });
    std::vector<Change> changes;
    changes.reserve(placed_.size());
    for (Placed& p : placed_) changes.push_back(std::move(p.change));
    return changes;
  }

 private:
  const XCADMappingPrivateReference& OldRef(std::size_t i) const {
    return FieldAccess::Reference(old_refs_[i]);
  }
  const XCADMappingPrivateReference& NewRef(std::size_t i) const {
    return FieldAccess::Reference(new_refs_[i]);
  }
  // With 3 new references, old reference 1 gets anchor 4, behind the new references 0 to 2.
  std::uint64_t RemovedAnchor(std::size_t old_ref) const { return new_refs_.size() + old_ref; }

  void Add(std::uint64_t anchor, std::uint64_t place, Change&& change) {
    placed_.push_back({anchor, place, std::move(change)});
  }

  void PairReferences() {
    std::vector<const XCADMappingPrivateObject*> before, after;
    before.reserve(old_refs_.size());
    after.reserve(new_refs_.size());
    for (const auto& r : old_refs_) before.push_back(&FieldAccess::Object(r));
    for (const auto& r : new_refs_) after.push_back(&FieldAccess::Object(r));
    // Entries that stay at SIZE_MAX are the added, removed and ambiguous references, whose
    // instances go to the pools as a whole.
    old_partner_.assign(old_refs_.size(), SIZE_MAX);
    new_partner_.assign(new_refs_.size(), SIZE_MAX);
    old_group_.assign(old_refs_.size(), SIZE_MAX);
    new_group_.assign(new_refs_.size(), SIZE_MAX);
    // Empty identifiers do link here, so two references with an empty TesmoID fall into one group.
    const std::vector<Group> groups = GroupEntries(before, after);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const Group& group = groups[g];
      if (group.olds.size() == 1 && group.news.size() == 1) {
        const std::size_t o = group.olds[0], n = group.news[0];
        old_partner_[o] = n;
        new_partner_[n] = o;
        Change change = Paired(OldRef(o), NewRef(n), nullptr, nullptr);
        // A pair without any difference is not reported, yet its partners are already recorded, so
        // its instances still get compared. A rename is reported even with no changed field.
        if (change.kind != Kind::kChanged || !change.fields.empty()) {
          change.object = Object::kReference;
          Add(n, 0, std::move(change));
        }
      } else if (group.news.empty()) {
        // Several old entries can share a group here when they share an identifier among
        // themselves; each is reported as removed.
        for (const std::size_t o : group.olds) {
          Add(RemovedAnchor(o), 0, Single(Kind::kRemoved, OldRef(o), nullptr));
        }
      } else if (group.olds.empty()) {
        for (const std::size_t n : group.news) {
          Add(n, 0, Single(Kind::kAdded, NewRef(n), nullptr));
        }
      } else {
        // Reached with entries on both sides and more than two in total, for example one old and
        // two new. No partner is set, so the instances of these references go to the pools.
        Change change;
        change.kind = Kind::kAmbiguous;
        change.object = Object::kReference;
        for (const std::size_t o : group.olds) {
          // The group number lets PairLeftOverInstances tell that two unpaired references belong
          // to the same ambiguous group.
          old_group_[o] = g;
          change.oldEntries.push_back({IdOf(OldRef(o)), {}});
        }
        for (const std::size_t n : group.news) {
          new_group_[n] = g;
          change.newEntries.push_back({IdOf(NewRef(n)), {}});
        }
        // The change is shown under the first new entry, which exists because groups without new
        // entries were handled above.
        change.xcadId = change.newEntries.front().xcadId;
        Add(group.news.front(), 0, std::move(change));
      }
    }
  }

  // A pair of entries: changed (possibly with no field) or renamed. `old_parent` and
  // `new_parent` are set for instances.
  static Change Paired(const XCADMappingPrivateObject& a, const XCADMappingPrivateObject& b,
                       const XCADMappingPrivateInstance* ia, const XCADMappingPrivateInstance* ib) {
    // `object` and, for instances, `reference` are left for the caller to set.
    Change change;
    // The change carries the new identifier; the old one goes into `from` when the two differ.
    change.xcadId = IdOf(b);
    const bool same_id = View(FieldAccess::XCADID(a)) == View(FieldAccess::XCADID(b));
    change.kind = same_id ? Kind::kChanged : Kind::kRenamed;
    if (!same_id) change.from = IdOf(a);
    change.fields = CompareFields(a, b, ia, ib);
    return change;
  }

  // A null `reference` says that `entry` is itself a reference; otherwise `entry` is an instance
  // and `reference` is the one that holds it.
  static Change Single(Kind kind, const XCADMappingPrivateObject& entry,
                       const XCADMappingPrivateObject* reference) {
    Change change;
    change.kind = kind;
    change.object = reference != nullptr ? Object::kInstance : Object::kReference;
    change.xcadId = IdOf(entry);
    if (reference != nullptr) change.reference = IdOf(*reference);
    return change;
  }

  // Keeps the order of `held`, so the indices in the resulting groups are also valid for `held`.
  static std::vector<const XCADMappingPrivateObject*> Objects(const std::vector<Held>& held) {
    std::vector<const XCADMappingPrivateObject*> objects;
    objects.reserve(held.size());
    for (const Held& h : held) objects.push_back(h.instance);
    return objects;
  }

  // The records point into the reference's own instance list and do not copy the instances.
  static std::vector<Held> Instances(const XCADMappingPrivateReference& reference,
                                     std::size_t parent) {
    std::vector<Held> held;
    const XCADMappingInstanceList& list = reference.GetInstances();
    held.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      held.push_back({parent, &FieldAccess::Instance(list[i]), i});
    }
    return held;
  }

  // Pairs instances whose references are paired. What finds no counterpart there goes into the
  // pools, because it may have moved to another reference.
  void PairInstancesInPlace() {
    for (std::size_t o = 0; o < old_refs_.size(); ++o) {
      // Old references with a partner are left to the second loop, which reaches them through the
      // new reference.
      if (old_partner_[o] == SIZE_MAX) {
        const std::vector<Held> all = Instances(OldRef(o), o);
        old_pool_.insert(old_pool_.end(), all.begin(), all.end());
      }
    }
    for (std::size_t n = 0; n < new_refs_.size(); ++n) {
      const std::size_t o = new_partner_[n];
      const std::vector<Held> after = Instances(NewRef(n), n);
      if (o == SIZE_MAX) {
        new_pool_.insert(new_pool_.end(), after.begin(), after.end());
        continue;
      }
      const std::vector<Held> before = Instances(OldRef(o), o);
      const VRNUnicodeString reference = IdOf(NewRef(n));
      for (const Group& group : GroupEntries(Objects(before), Objects(after))) {
        if (group.olds.size() == 1 && group.news.size() == 1) {
          const Held& a = before[group.olds[0]];
          const Held& b = after[group.news[0]];
          Change change = Paired(*a.instance, *b.instance, a.instance, b.instance);
          // An unchanged instance ends here: it is neither reported nor pooled, so it cannot be
          // taken for a move later.
          if (change.kind == Kind::kChanged && change.fields.empty()) continue;
          change.object = Object::kInstance;
          change.reference = reference;
          // The added 1 keeps place 0 free for the reference's own change, so instance 0 comes
          // right after it.
          Add(n, 1 + b.index, std::move(change));
        } else if (group.news.empty()) {
          // Not reported as removed yet; the last step decides between removed and moved.
          for (const std::size_t i : group.olds) old_pool_.push_back(before[i]);
        } else if (group.olds.empty()) {
          for (const std::size_t i : group.news) new_pool_.push_back(after[i]);
        } else {
          // Ambiguity inside one pair of references is settled here, and its instances do not
          // enter the pools.
          Change change = AmbiguousInstances(group, before, after);
          Add(n, 1 + after[group.news.front()].index, std::move(change));
        }
      }
    }
  }

  // `before` and `after` must be the lists from which the group was built, with at least one new
  // entry in the group. Each entry looks up its own parent, because pooled entries of one group
  // can come from different references.
  Change AmbiguousInstances(const Group& group, const std::vector<Held>& before,
                            const std::vector<Held>& after) const {
    Change change;
    change.kind = Kind::kAmbiguous;
    change.object = Object::kInstance;
    for (const std::size_t i : group.olds) {
      change.oldEntries.push_back({IdOf(*before[i].instance), IdOf(OldRef(before[i].parent))});
    }
    for (const std::size_t i : group.news) {
      change.newEntries.push_back({IdOf(*after[i].instance), IdOf(NewRef(after[i].parent))});
    }
    change.xcadId = change.newEntries.front().xcadId;
    change.reference = change.newEntries.front().reference;
    return change;
  }

  void PairLeftOverInstances() {
    // In table order, so that the groups list their entries as the tables do.
    const auto by_place = [](const Held& a, const Held& b) {
      return a.parent != b.parent ? a.parent < b.parent : a.index < b.index;
    };
    // Has to come before the grouping, whose indices are positions in the pools. The old pool
    // starts with the instances of unpaired references, so those of old reference 2 can stand
    // before a leftover of old reference 0.
    std::sort(old_pool_.begin(), old_pool_.end(), by_place);
    std::sort(new_pool_.begin(), new_pool_.end(), by_place);
    // Instances of different references are never compared by the table, which admits one
    // empty identifier per reference: across references an empty identifier tells nothing.
    for (const Group& group :
         GroupEntries(Objects(old_pool_), Objects(new_pool_), /*link_empty=*/false)) {
      if (group.olds.size() == 1 && group.news.size() == 1) {
        const Held& a = old_pool_[group.olds[0]];
        const Held& b = new_pool_[group.news[0]];
        const std::size_t old_group = old_group_[a.parent];
        // The SIZE_MAX test is needed because two references outside any ambiguous group both hold
        // SIZE_MAX and would otherwise count as being in the same one.
        if (old_group != SIZE_MAX && old_group == new_group_[b.parent]) {
          // Both references are in one ambiguous pairing: whether the instance moved is as
          // unknown as which reference became which.
          Add(b.parent, 1 + b.index, AmbiguousInstances(group, old_pool_, new_pool_));
          continue;
        }
        Change change = Paired(*a.instance, *b.instance, a.instance, b.instance);
        // Replaces the changed or renamed kind set by Paired. `from` and the field changes stay,
        // so a single change can report a move together with a new identifier and new values.
        change.kind = Kind::kMoved;
        change.object = Object::kInstance;
        change.reference = IdOf(NewRef(b.parent));
        change.fromReference = IdOf(OldRef(a.parent));
        Add(b.parent, 1 + b.index, std::move(change));
      } else if (group.news.empty()) {
        for (const std::size_t i : group.olds) {
          const Held& a = old_pool_[i];
          // A removed instance is shown at its reference's new partner if there is one, else at
          // the removed place of the old reference. With 3 new references, instance 0 of old
          // reference 1 gets anchor 4 and place 1 when unpaired, or anchor 2 and place 2^40 when
          // paired with new reference 2.
          const std::size_t partner = old_partner_[a.parent];
          const std::uint64_t anchor = partner != SIZE_MAX ? partner : RemovedAnchor(a.parent);
          const std::uint64_t place = partner != SIZE_MAX ? kLostInstances + a.index : 1 + a.index;
          Add(anchor, place, Single(Kind::kRemoved, *a.instance, &OldRef(a.parent)));
        }
      } else if (group.olds.empty()) {
        for (const std::size_t i : group.news) {
          const Held& b = new_pool_[i];
          Add(b.parent, 1 + b.index, Single(Kind::kAdded, *b.instance, &NewRef(b.parent)));
        }
      } else {
        // The group is shown once, at its first new entry, even when its entries are spread over
        // several references.
        const Held& b = new_pool_[group.news.front()];
        Add(b.parent, 1 + b.index, AmbiguousInstances(group, old_pool_, new_pool_));
      }
    }
  }

  XCADMappingReferenceList& old_refs_;
  XCADMappingReferenceList& new_refs_;
  std::vector<std::size_t> old_partner_, new_partner_;  // the paired reference, or SIZE_MAX
  std::vector<std::size_t> old_group_, new_group_;      // the ambiguous group, or SIZE_MAX
  std::vector<Held> old_pool_, new_pool_;               // instances not paired in place
  std::vector<Placed> placed_;
};

// Gives 0 for a table without private content.
int VersionOf(XCADMappingTable& table) {
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
  return content != nullptr ? content->GetVersion() : 0;
}

// ---- JSON ------------------------------------------------------------------------------------

using xcad::json::CompactWriter;

// A string value, repaired to valid UTF-8 first when it is not, so that the text is always JSON.
void WriteString(const VRNUnicodeString& text, CompactWriter& out) {
  xcad::json::AppendValidString(text.Utf8(), out);
}

void WriteFieldValue(Field field, const VRNUnicodeString& value, CompactWriter& out) {
  // IsLocal and the stamp version are written as the JSON types they have in mapping texts.
  if (field == Field::kIsLocal || field == Field::kStampVersion) {
    // Unquoted output is valid JSON here because CompareFields stores just true, false or a
    // decimal number for these two fields.
    out.Raw(value.Utf8());
  } else {
    WriteString(value, out);
  }
}

// Begins with a comma, so it can only follow another member of the same object. `key` is written
// unescaped and must need no escaping.
void WriteEntries(const char* key, const std::vector<XCADMappingDiff::Entry>& entries,
                  bool instance, CompactWriter& out) {
  out.Raw(", \"");
  out.Raw(key);
  out.Raw("\": [");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out.Raw(i == 0 ? "{\"xCADId\": " : ", {\"xCADId\": ");
    WriteString(entries[i].xcadId, out);
    if (instance) {
      out.Raw(", \"reference\": ");
      WriteString(entries[i].reference, out);
    }
    out.Raw('}');
  }
  out.Raw(']');
}

// Writes one change as an object on a single line, such as {"change": "renamed", "object":
// "reference", "xCADId": "B", "from": "A"}. Optional members bring their own leading comma, which
// works because xCADId always precedes them.
void WriteChange(const Change& change, CompactWriter& out) {
  const bool instance = change.object == Object::kInstance;
  out.Raw("{\"change\": \"");
  out.Raw(XCADMappingDiff::KindName(change.kind));
  out.Raw("\", \"object\": \"");
  out.Raw(XCADMappingDiff::ObjectName(change.object));
  out.Raw("\", ");
  if (instance) {
    out.Raw("\"reference\": ");
    WriteString(change.reference, out);
    out.Raw(", ");
  }
  out.Raw("\"xCADId\": ");
  WriteString(change.xcadId, out);
  // A rename writes `from` even when the old identifier was empty. The second test serves moved
  // instances, whose kind no longer shows that the identifier changed too.
  if (change.kind == Kind::kRenamed || !change.from.Utf8().empty()) {
    out.Raw(", \"from\": ");
    WriteString(change.from, out);
  }
  if (change.kind == Kind::kMoved) {
    out.Raw(", \"fromReference\": ");
    WriteString(change.fromReference, out);
  }
  if (!change.fields.empty()) {
    out.Raw(", \"fields\": {");
    for (std::size_t i = 0; i < change.fields.size(); ++i) {
      const XCADMappingDiff::FieldChange& field = change.fields[i];
      if (i > 0) out.Raw(", ");
      out.Raw('"');
      out.Raw(XCADMappingDiff::FieldName(field.field));
      out.Raw("\": {\"old\": ");
      WriteFieldValue(field.field, field.oldValue, out);
      out.Raw(", \"new\": ");
      WriteFieldValue(field.field, field.newValue, out);
      out.Raw('}');
    }
    out.Raw('}');
  }
  // For other kinds both entry lists are empty and their members are left out.
  if (change.kind == Kind::kAmbiguous) {
    WriteEntries("old", change.oldEntries, instance, out);
    WriteEntries("new", change.newEntries, instance, out);
  }
  out.Raw('}');
}

// Writes all six counts in a fixed order, zeros included, so readers find the same members in each
// summary.
void WriteCounts(const XCADMappingDiff::Counts& counts, CompactWriter& out) {
  const std::pair<const char*, int> members[] = {
      {"added", counts.added},     {"removed", counts.removed}, {"changed", counts.changed},
      {"renamed", counts.renamed}, {"moved", counts.moved},     {"ambiguous", counts.ambiguous}};
  out.Raw('{');
  bool first = true;
  for (const auto& [name, count] : members) {
    out.Raw(first ? "\"" : ", \"");
    first = false;
    out.Raw(name);
    out.Raw("\": ");
    out.Int(count);
  }
  out.Raw('}');
}

}  // namespace

HRESULT XCADMappingDiff::Compare(XCADMappingTable& before, XCADMappingTable& after,
                                 XCADMappingDiff& diff) {
  const HRESULT status = xcad::StatusBoundary([&] {
    // Built in a local object so that `diff` is replaced only once the whole comparison has
    // succeeded.
    XCADMappingDiff result;
    result.oldVersion_ = VersionOf(before);
    result.newVersion_ = VersionOf(after);
    result.changes_ = Comparison(before.GetReferences(), after.GetReferences()).Run();
    diff = std::move(result);
  });
  // Clears what `diff` held from an earlier comparison, so a failed call does not leave old
  // changes that look like its result.
  if (FAILED(status)) diff = XCADMappingDiff();
  return status;
}

// An ambiguous change counts once, however many entries it lists. For references the moved count
// stays 0, as PairReferences does not produce that kind.
XCADMappingDiff::Counts XCADMappingDiff::GetCounts(Object object) const {
  Counts counts;
  for (const Change& change : changes_) {
    if (change.object != object) continue;
    switch (change.kind) {
      case Kind::kAdded:
        ++counts.added;
        break;
      case Kind::kRemoved:
        ++counts.removed;
        break;
      case Kind::kChanged:
        ++counts.changed;
        break;
      case Kind::kRenamed:
        ++counts.renamed;
        break;
      case Kind::kMoved:
        ++counts.moved;
        break;
      case Kind::kAmbiguous:
        ++counts.ambiguous;
        break;
    }
  }
  return counts;
}

// Counts over references and instances together, including the fields of renamed and moved
// entries.
int XCADMappingDiff::GetFieldCount(Field field) const {
  int count = 0;
  for (const Change& change : changes_) {
    for (const FieldChange& f : change.fields) count += f.field == field ? 1 : 0;
  }
  return count;
}

HRESULT XCADMappingDiff::ToJson(const VRNUnicodeString& oldName, const VRNUnicodeString& newName,
                                VRNUnicodeString& json) const {
  return xcad::StatusBoundary([&] {
    CompactWriter out(512 + changes_.size() * 160);
    out.Raw("{\n  \"old\": ");
    WriteString(oldName, out);
    out.Raw(",\n  \"new\": ");
    WriteString(newName, out);
    out.Raw(",\n  \"versions\": {\"old\": ");
    out.Int(oldVersion_);
    out.Raw(", \"new\": ");
    out.Int(newVersion_);
    out.Raw("},\n  \"differences\": [");
    for (std::size_t i = 0; i < changes_.size(); ++i) {
      out.Raw(i == 0 ? "\n    " : ",\n    ");
      WriteChange(changes_[i], out);
    }
    // With no changes the closing bracket follows the opening one directly, giving an empty array
    // on one line.
    out.Raw(changes_.empty() ? "],\n" : "\n  ],\n");
    out.Raw("  \"summary\": {\"references\": ");
    WriteCounts(GetCounts(Object::kReference), out);
    out.Raw(", \"instances\": ");
    WriteCounts(GetCounts(Object::kInstance), out);
    out.Raw(", \"fields\": {");
    // Relies on the Field values running from 0 to kFieldCount - 1 without gaps; a new field needs
    // a matching case in FieldName.
    for (int f = 0; f < kFieldCount; ++f) {
      out.Raw(f == 0 ? "\"" : ", \"");
      out.Raw(FieldName(static_cast<Field>(f)));
      out.Raw("\": ");
      out.Int(GetFieldCount(static_cast<Field>(f)));
    }
    out.Raw("}},\n  \"equal\": ");
    out.Bool(IsEqual());
    out.Raw("\n}\n");
    // Assigned last, so an exception while the text is being built leaves the caller's string as
    // it was.
    json = VRNUnicodeString(out.Take());
  });
}

const char* XCADMappingDiff::KindName(Kind kind) {
  switch (kind) {
    case Kind::kAdded:
      return "added";
    case Kind::kRemoved:
      return "removed";
    case Kind::kChanged:
      return "changed";
    case Kind::kRenamed:
      return "renamed";
    case Kind::kMoved:
      return "moved";
    case Kind::kAmbiguous:
      return "ambiguous";
  }
  // Reached for a value outside the enumeration; the caller gets an empty string and not null.
  return "";
}

const char* XCADMappingDiff::ObjectName(Object object) {
  return object == Object::kInstance ? "instance" : "reference";
}

// These names are the member keys both in a change's fields and in the summary, so changing one
// changes the output format in both places.
const char* XCADMappingDiff::FieldName(Field field) {
  switch (field) {
    case Field::kTesmoId:
      return "TesmoId";
    case Field::kRefId:
      return "RefId";
    case Field::kIsLocal:
      return "IsLocal";
    case Field::kStamp:
      return "XCADSynchroStamp";
    case Field::kStampVersion:
      return "XSSVersion";
    case Field::kCustomData:
      return "CustomData";
  }
  return "";
}
