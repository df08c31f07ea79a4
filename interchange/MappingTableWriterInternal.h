// Building the private objects that a mapping text describes and adding them to a table: the
// duplicate and root-reference rules that XCADMappingTable::AddReference and
// XCADMappingReference::AddInstance apply, checked against the reader's own sets of the
// identifiers in use so that reading is linear in the size of the text, and the appending to
// the live lists. What runs once per element read stays inline here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MappingIdIndexInternal.h"
#include "MappingNodeInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcad::interchange::reader {

using xcad::mapping::FieldAccess;

// Room made up front for the elements of an array about to be read. A hostile text can hold
// millions of tiny elements that are refused at once: past this many, the lists and sets grow
// with what is really accepted.
inline std::size_t Expected(std::size_t elements) { return std::min<std::size_t>(elements, 4096); }

// The identifiers of entry `e` of a list being filled: the first `head_size` entries are those
// of `head` (the list held before the read, when the new ones are staged), the others those of
// `tail`.
template <typename List>
struct ListTexts {
  const List* head;
  std::size_t head_size;
  const List* tail;

  const XCADMappingPrivateObject& At(std::uint32_t e) const {
    return FieldAccess::Object(e < head_size ? (*head)[e] : (*tail)[e - head_size]);
  }
  std::string_view XCADID(std::uint32_t e) const { return View(FieldAccess::XCADID(At(e))); }
  std::string_view TesmoID(std::uint32_t e) const { return View(FieldAccess::TesmoID(At(e))); }
};

template <typename List>
void Grow(List& list, std::size_t extra) {
  extra = Expected(extra);
  if (list.capacity() < list.size() + extra) {
    list.reserve(std::max(list.size() + extra, list.size() * 3 / 2));
  }
}

// The duplicate rule of one reference's instance list. Most references list a few instances:
// their lists are walked, which touches memory the reader has just written. A list that grows
// past kWalkedInstances gets an index of its identifiers, so that long lists stay linear.
class InstanceChecker {
 public:
  static constexpr std::size_t kWalkedInstances = 16;

  // Forgets the list it was checking.
  void Reset() { index_.reset(); }

  // Whether the list is checked through an index, which takes identifiers by their tags.
  bool Indexed() const { return index_.has_value(); }
  // The tag of an identifier of the instance being read, as soon as it is read
  // (PairIndex::Announce).
  void Announce(std::uint32_t tag, bool xcad) {
    if (index_) index_->Announce(tag, xcad);
  }

  // True when an instance with these identifiers (their tags in `tags` where known) may join
  // `list` (it is then counted as added); false when one of them is in use.
  bool Admit(const XCADMappingInstanceList& list, std::string_view xcad_id,
             std::string_view tesmo_id, IdTags tags = {}) {
    if (!index_) {
      if (list.size() < kWalkedInstances) {
        for (const XCADMappingInstance& instance : list) {
          const XCADMappingPrivateObject& object = FieldAccess::Object(instance);
          if (View(FieldAccess::XCADID(object)) == xcad_id ||
              View(FieldAccess::TesmoID(object)) == tesmo_id) {
            return false;
          }
        }
        return true;
      }
      index_.emplace(Texts{&list, 0, &list});
      index_->Reserve(list.size() * 2);
      for (std::size_t i = 0; i < list.size(); ++i) index_->Insert(static_cast<std::uint32_t>(i));
    }
    return index_->TryInsert(xcad_id, tesmo_id, static_cast<std::uint32_t>(list.size()), tags);
  }

 private:
  using Texts = ListTexts<XCADMappingInstanceList>;
  std::optional<PairIndex<Texts>> index_;
};

// Appends `instance` to `list` unless its identifiers are in use; false when refused. `tags`
// holds the tags of its identifiers where known.
inline bool AppendInstance(std::shared_ptr<XCADMappingPrivateInstance>&& instance,
                           XCADMappingInstanceList& list, InstanceChecker& checker,
                           IdTags tags = {}) {
  if (!checker.Admit(list, View(FieldAccess::XCADID(*instance)),
                     View(FieldAccess::TesmoID(*instance)), tags)) {
    return false;
  }
  FieldAccess::Append(list, std::move(instance));
  return true;
}

// The reference list of a table being filled, with the identifiers in use and whether a root
// reference (IsLocal false) is there: the references the table held before the read count.
class TableWriter {
 public:
  // References are appended to `staging` when given (the caller moves them into the table
  // later), else to the table's list.
  TableWriter(XCADMappingTable& table, std::size_t extra,
              XCADMappingReferenceList* staging = nullptr);

  // Appends `reference` unless the table refuses it; false when refused. `tags` holds the
  // tags of its identifiers where known.
  bool Append(std::shared_ptr<XCADMappingPrivateReference>&& reference, IdTags tags = {}) {
    const XCADMappingPrivateObject& object = *reference;
    const bool is_root = !object.GetIsLocal();
    if (has_root_ && is_root) return false;
    const auto entry = static_cast<std::uint32_t>(head_size_ + target_.size());
    if (!index_.TryInsert(View(FieldAccess::XCADID(object)), View(FieldAccess::TesmoID(object)),
                          entry, tags)) {
      return false;
    }
    FieldAccess::Append(target_, std::move(reference));
    has_root_ = has_root_ || is_root;
    return true;
  }

  // The table's references are always checked through an index.
  static constexpr bool Indexed() { return true; }
  // The tag of an identifier of the reference being read, as soon as it is read
  // (PairIndex::Announce).
  void Announce(std::uint32_t tag, bool xcad) { index_.Announce(tag, xcad); }

  // Why Append refused `reference`, naming the reference it clashes with.
  Predicate Explain(const XCADMappingPrivateReference& reference) const;

 private:
  using Texts = ListTexts<XCADMappingReferenceList>;
  XCADMappingReferenceList& list_;
  XCADMappingReferenceList& target_;
  std::size_t head_size_;
  PairIndex<Texts> index_;
  bool has_root_ = false;
};

// The instance a node describes: E_FAIL when a mandatory key is missing or it has no stamp.
inline HRESULT BuildInstance(const Fields& fields, const Rules& rules,
                             std::shared_ptr<XCADMappingPrivateInstance>& out, HeldLines* held) {
  std::string_view xcad_id, tesmo_id, ref_id, stored;
  bool is_local = false;
  bool is_set = false;
  KeyRead reads[6];
  std::size_t count = 0;
  reads[count++] = {kXCADId, AsString(fields.xcad_id, xcad_id)};
  reads[count++] = {kTesmoId, AsString(fields.tesmo_id, tesmo_id)};
  reads[count++] = {kRefId, AsString(fields.ref_id, ref_id)};
  reads[count++] = {kIsLocal, AsBool(fields.is_local, is_local)};
  if (rules.instance_set_flag) reads[count++] = {kIsSetXSS, AsBool(fields.is_set, is_set)};
  if (rules.instance_stamp) reads[count++] = {kStamp, AsString(fields.stamp, stored)};
  if (!AllValued(reads, count, held)) return E_FAIL;
  std::string_view stamp;
  VRNUnicodeString storage;
  const int version = StampOf(fields, stamp, storage);
  if (version < 0) return E_FAIL;
  std::string_view custom_data = kNull;
  AsString(fields.custom_data, custom_data);
  // The stamp is classified already: it is stored as it is, with its version.
  out = FieldAccess::NewPrivateInstance(
      {xcad_id, tesmo_id, stamp, custom_data, ref_id, version, is_local});
  return S_OK;
}

// The reference a node describes, without its instances: E_FAIL when a mandatory key is
// missing or it has no stamp.
inline HRESULT BuildReference(const Fields& fields, const Rules& rules,
                              std::shared_ptr<XCADMappingPrivateReference>& out, HeldLines* held) {
  std::string_view xcad_id, tesmo_id, stored;
  bool is_local = false;
  bool is_set = false;
  KeyRead reads[5];
  std::size_t count = 0;
  reads[count++] = {kXCADId, AsString(fields.xcad_id, xcad_id)};
  reads[count++] = {kTesmoId, AsString(fields.tesmo_id, tesmo_id)};
  reads[count++] = {kIsLocal, AsBool(fields.is_local, is_local)};
  if (rules.reference_set_flag) reads[count++] = {kIsSetXSS, AsBool(fields.is_set, is_set)};
  if (rules.reference_stamp) reads[count++] = {kStamp, AsString(fields.stamp, stored)};
  if (!AllValued(reads, count, held)) return E_FAIL;
  std::string_view stamp;
  VRNUnicodeString storage;
  const int version = StampOf(fields, stamp, storage);
  if (version < 0) return E_FAIL;
  std::string_view custom_data = kNull;
  AsString(fields.custom_data, custom_data);
  out = FieldAccess::NewPrivateReference(
      {xcad_id, tesmo_id, stamp, custom_data, {}, version, is_local});
  return S_OK;
}

// The end of reading a reference: its instances (read into it), then the table's refusal rules
// (`tags`: those of its identifiers, where known). The line of refused instances goes to `held`
// when given.
inline HRESULT FinishReference(std::shared_ptr<XCADMappingPrivateReference>&& reference,
                               HRESULT instances, const Rules& rules, TableWriter& writer,
                               HeldLines* held, IdTags tags = {}) {
  if (FAILED(instances)) {
    if (rules.log_instance_problem) LogOrHold(held, "PROBLEM PARSING INSTANCES");
    return instances;
  }
  return writer.Append(std::move(reference), tags) ? S_OK : E_FAIL;
}

}  // namespace xcad::interchange::reader
