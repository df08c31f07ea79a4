/*
 * Keeps the references in a vector and answers questions by scanning it from the front, so list
 * order decides which of several matches counts. Adding and removing compare whole handles with
 * `==`, while the ID lookups compare one stored ID text exactly. The ID lookups go through the
 * `Find...` templates, which return a pointer into the live list, and `CopyFound` turns that into
 * a status and a handle for the caller. Instances are not held by the table itself: each operation
 * on them goes through the reference that holds them.
 */
#include "XCADMappingPrivateTable.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "XCADMappingFieldsInternal.h"
#include "StatusBoundaryInternal.h"
#include "XCADProcessSwitchesInternal.h"

namespace {

using xcad::mapping::FieldAccess;

// The first reference of `references` whose field (read by `field`) is exactly `id`, or null.
template <typename Field>
const XCADMappingReference* FindReference(const XCADMappingReferenceList& references,
                                          const VRNUnicodeString& id, Field field) {
  const std::string_view wanted = id.Utf8();
  for (const XCADMappingReference& listed : references) {
    // The comparison covers length and bytes, so case counts and an empty `id` matches the first
    // reference whose field is empty. The returned pointer is good only until the list changes.
    if (field(FieldAccess::Object(listed)) == wanted) return &listed;
  }
  return nullptr;
}

// The first instance, reference by reference, whose field (read by `field`) is exactly `id`,
// or null.
template <typename Field>
const XCADMappingInstance* FindInstance(const XCADMappingReferenceList& references,
                                        const VRNUnicodeString& id, Field field) {
  const std::string_view wanted = id.Utf8();
  for (const XCADMappingReference& listed : references) {
    // All instances of one reference are tried before the next reference. With R1 holding a, b and
    // R2 holding b, c, a search for b ends at R1's entry.
    for (const XCADMappingInstance& candidate : FieldAccess::Reference(listed).GetInstances()) {
      if (field(FieldAccess::Object(candidate)) == wanted) return &candidate;
    }
  }
  return nullptr;
}

// Copies what a lookup found into `out`: S_OK, or E_FAIL (leaving `out` as it was) when it
// found nothing.
template <typename Item>
HRESULT CopyFound(const Item* found, Item& out) {
  if (found == nullptr) return E_FAIL;
  out = *found;
  return S_OK;
}

// These two functions are passed as `field` and choose which ID a search compares, so one template
// serves both kinds of lookup.
std::string_view XCADIDOf(const XCADMappingPrivateObject& o) { return FieldAccess::XCADID(o); }
std::string_view TesmoIDOf(const XCADMappingPrivateObject& o) { return FieldAccess::TesmoID(o); }

}  // namespace

XCADMappingPrivateTable::XCADMappingPrivateTable() : version_(GetCurrentVersion()) {}

XCADMappingPrivateTable::~XCADMappingPrivateTable() = default;

int XCADMappingPrivateTable::GetCurrentVersion() {
  // "RollBackMappingVersion" is read while the library is loaded, before any caller runs.
  return xcad::system::IsSwitchDefined(xcad::system::SwitchId::kRollBackMappingVersion) ? 11 : 12;
}

XCADMappingPrivateTable& XCADMappingPrivateTable::SetVersion(const int& version) {
  version_ = version;
  return *this;
}

HRESULT XCADMappingPrivateTable::AddReference(XCADMappingReference reference) {
  for (const XCADMappingReference& listed : references_) {
    // Equality needs only one matching ID, so with (A, 1) listed, both (A, 2) and (B, 1) are
    // refused.
    if (listed == reference) return E_FAIL;
  }
  // A local reference skips this scan, since it can never become a second root.
  if (!reference.GetIsLocal() && HasRootReference()) return E_FAIL;
  // `push_back` leaves the list as it was when it cannot grow, and the boundary turns the
  // exception into a status. XCADMappingReference declares a copy constructor and no move
  // constructor, so `std::move` here still makes a sharing copy.
  return xcad::StatusBoundary([&] { references_.push_back(std::move(reference)); });
}

HRESULT XCADMappingPrivateTable::RemoveReference(XCADMappingReference reference) {
  const auto found = std::find(references_.begin(), references_.end(), reference);
  if (found == references_.end()) return E_FAIL;
  // Erasing shifts the later handles forward. `reference` is a by-value handle, so it stays valid
  // even when the caller passed an element of this list.
  references_.erase(found);
  return S_OK;
}

HRESULT XCADMappingPrivateTable::AddInstance(XCADMappingInstance& instance,
                                             XCADMappingReference reference) {
  for (XCADMappingReference& listed : references_) {
    // The instance goes to the listed reference, which may be a different private object from the
    // equal one passed in. The first match is final: if its AddInstance fails, no later reference
    // is tried.
    if (listed == reference) return listed.AddInstance(instance);
  }
  return E_FAIL;
}

HRESULT XCADMappingPrivateTable::RemoveInstance(XCADMappingInstance& instance,
                                                XCADMappingReference reference) {
  for (XCADMappingReference& listed : references_) {
    // An instance held only by a later equal reference is not found, because the search stops at
    // the first one.
    if (listed == reference) return listed.RemoveInstance(instance);
  }
  return E_FAIL;
}

HRESULT XCADMappingPrivateTable::GetReferenceFromXCADId(VRNUnicodeString xcad_id,
                                                        XCADMappingReference& reference) const {
  return CopyFound(FindReference(references_, xcad_id, XCADIDOf), reference);
}

HRESULT XCADMappingPrivateTable::GetReferenceFromTesmoId(VRNUnicodeString tesmo_id,
                                                         XCADMappingReference& reference) const {
  return CopyFound(FindReference(references_, tesmo_id, TesmoIDOf), reference);
}

HRESULT XCADMappingPrivateTable::GetInstanceFromXCADId(VRNUnicodeString xcad_id,
                                                       XCADMappingInstance& instance) const {
  return CopyFound(FindInstance(references_, xcad_id, XCADIDOf), instance);
}

HRESULT XCADMappingPrivateTable::GetInstanceFromTesmoId(VRNUnicodeString tesmo_id,
                                                        XCADMappingInstance& instance) const {
  return CopyFound(FindInstance(references_, tesmo_id, TesmoIDOf), instance);
}

bool XCADMappingPrivateTable::HasRootReference() const {
  return std::any_of(
      references_.begin(), references_.end(),
      [](const XCADMappingReference& listed) { return !FieldAccess::Object(listed).GetIsLocal(); });
}

HRESULT XCADMappingPrivateTable::GetRootReference(XCADMappingReference& reference) const {
  for (const XCADMappingReference& listed : references_) {
    if (!FieldAccess::Object(listed).GetIsLocal()) {
      // Only the handle is assigned, so the caller then shares the listed root instead of getting
      // a separate copy.
      reference = listed;
      return S_OK;
    }
  }
  return E_FAIL;
}

XCADMappingObjectList XCADMappingPrivateTable::GetContent() const {
  XCADMappingObjectList content;
  // Counting first lets the list be allocated once: two references with 3 and 0 instances give 2 +
  // 3 + 0 = 5 entries.
  std::size_t count = references_.size();
  for (const XCADMappingReference& listed : references_) {
    count += FieldAccess::Reference(listed).GetInstances().size();
  }
  content.reserve(count);
  for (const XCADMappingReference& listed : references_) {
    // Storing into a list of XCADMappingObject keeps just the base part of the handle.
    // XCADMappingReference adds no data of its own, so the private object is still reached.
    content.push_back(listed);
    for (const XCADMappingInstance& instance : FieldAccess::Reference(listed).GetInstances()) {
      content.push_back(instance);
    }
  }
  return content;
}

XCADMappingInstanceList XCADMappingPrivateTable::GetInstances() const {
  XCADMappingInstanceList instances;
  for (const XCADMappingReference& listed : references_) {
    // Bound by reference, so the instance list is not copied before its handles are appended.
    const XCADMappingInstanceList& own = FieldAccess::Reference(listed).GetInstances();
    instances.insert(instances.end(), own.begin(), own.end());
  }
  return instances;
}
