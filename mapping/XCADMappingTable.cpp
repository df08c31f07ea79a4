/*
 * Forwards the table operations to a shared content object and adds the owner, which each table
 * keeps for itself. A change made through one table therefore shows in its copies, but a new owner
 * does not. Each forwarding method first tests the content pointer: without content, operations
 * with a status answer E_FAIL, the root test answers false and the list queries give empty lists.
 */
#include "XCADMappingTable.h"

#include <utility>

// The content must be created under a shared pointer, because XCADPrivateAccess::GetPublic uses
// `weak_from_this` to find and share that ownership.
XCADMappingTable::XCADMappingTable() : content_(std::make_shared<XCADMappingPrivateTable>()) {}

// A pointer that does not own its content is still non-null, so the tests of `content_` below
// treat it like an owned one.
XCADMappingTable::XCADMappingTable(std::shared_ptr<XCADMappingPrivateTable> content)
    : content_(std::move(content)) {}

XCADMappingTable::XCADMappingTable(const XCADMappingTable& other) = default;

XCADMappingTable& XCADMappingTable::operator=(const XCADMappingTable& other) {
  if (this == &other) return *this;
  // Drops this table's hold on its former content. If it was the last owner, that content is
  // destroyed and lists obtained from GetReferences() go with it.
  content_ = other.content_;
  owner_ = other.owner_;
  return *this;
}

XCADMappingTable::~XCADMappingTable() = default;

XCADMappingTable& XCADMappingTable::SetOwner(const VRNBaseUnknown& owner) {
  owner_ = owner;
  return *this;
}

HRESULT XCADMappingTable::AddReference(XCADMappingReference& reference) {
  // The content takes the handle by value, so the table and the caller's `reference` share one
  // private reference after a successful add.
  return content_ ? content_->AddReference(reference) : E_FAIL;
}

HRESULT XCADMappingTable::RemoveReference(XCADMappingReference& reference) {
  return content_ ? content_->RemoveReference(reference) : E_FAIL;
}

HRESULT XCADMappingTable::AddInstance(XCADMappingInstance& instance,
                                      XCADMappingReference& reference) {
  return content_ ? content_->AddInstance(instance, reference) : E_FAIL;
}

HRESULT XCADMappingTable::RemoveInstance(XCADMappingInstance& instance,
                                         XCADMappingReference& reference) {
  return content_ ? content_->RemoveInstance(instance, reference) : E_FAIL;
}

XCADMappingReferenceList& XCADMappingTable::GetReferences() {
  if (content_) return content_->GetReferences();
  // A table without content hands out a list that stays empty for callers that only read it.
  static XCADMappingReferenceList empty;
  // The method returns a reference, so the fallback list has to be static to outlive the call.
  return empty;
}

HRESULT XCADMappingTable::GetReferenceFromXCADId(VRNUnicodeString xcad_id,
                                                 XCADMappingReference& reference) {
  // `xcad_id` is this method's own copy and is not used again, so it can be moved on. Without
  // content, `reference` stays untouched.
  return content_ ? content_->GetReferenceFromXCADId(std::move(xcad_id), reference) : E_FAIL;
}

HRESULT XCADMappingTable::GetReferenceFromTesmoId(VRNUnicodeString tesmo_id,
                                                  XCADMappingReference& reference) {
  return content_ ? content_->GetReferenceFromTesmoId(std::move(tesmo_id), reference) : E_FAIL;
}

HRESULT XCADMappingTable::GetInstanceFromXCADId(VRNUnicodeString xcad_id,
                                                XCADMappingInstance& instance) {
  return content_ ? content_->GetInstanceFromXCADId(std::move(xcad_id), instance) : E_FAIL;
}

HRESULT XCADMappingTable::GetInstanceFromTesmoId(VRNUnicodeString tesmo_id,
                                                 XCADMappingInstance& instance) {
  return content_ ? content_->GetInstanceFromTesmoId(std::move(tesmo_id), instance) : E_FAIL;
}

bool XCADMappingTable::HasRootReference() { return content_ && content_->HasRootReference(); }

HRESULT XCADMappingTable::GetRootReference(XCADMappingReference& reference) {
  return content_ ? content_->GetRootReference(reference) : E_FAIL;
}

XCADMappingObjectList XCADMappingTable::GetContent() {
  // The result is a new list: removing entries from it leaves the table alone, though its handles
  // still reach the table's objects.
  return content_ ? content_->GetContent() : XCADMappingObjectList();
}

XCADMappingInstanceList XCADMappingTable::GetInstances() {
  return content_ ? content_->GetInstances() : XCADMappingInstanceList();
}
