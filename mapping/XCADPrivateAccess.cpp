#include "XCADPrivateAccess.h"

#include <utility>

std::shared_ptr<XCADMappingPrivateObject> XCADPrivateAccess::GetPrivate(
    const XCADMappingObject& object) {
  return object.GetPrivate();
}

std::shared_ptr<XCADMappingPrivateInstance> XCADPrivateAccess::GetPrivate(
    const XCADMappingInstance& instance) {
  // An instance handle always points to a private instance.
  return std::static_pointer_cast<XCADMappingPrivateInstance>(instance.GetPrivate());
}

std::shared_ptr<XCADMappingPrivateReference> XCADPrivateAccess::GetPrivate(
    const XCADMappingReference& reference) {
  // A reference handle always points to a private reference.
  return std::static_pointer_cast<XCADMappingPrivateReference>(reference.GetPrivate());
}

XCADMappingPrivateTable* XCADPrivateAccess::GetPrivate(XCADMappingTable& table) {
  return table.content_.get();
}

XCADMappingInstance XCADPrivateAccess::GetPublic(const XCADMappingPrivateInstance& instance) {
  return XCADMappingInstance(instance);
}

XCADMappingInstance XCADPrivateAccess::GetPublic(XCADMappingPrivateInstance&& instance) {
  return XCADMappingInstance(std::move(instance));
}

XCADMappingReference XCADPrivateAccess::GetPublic(const XCADMappingPrivateReference& reference) {
  return XCADMappingReference(reference);
}

XCADMappingReference XCADPrivateAccess::GetPublic(XCADMappingPrivateReference&& reference) {
  return XCADMappingReference(std::move(reference));
}

XCADMappingTable XCADPrivateAccess::GetPublic(XCADMappingPrivateTable& content) {
  // Content owned by a table (or any shared pointer): share that ownership.
  if (std::shared_ptr<XCADMappingPrivateTable> owned = content.weak_from_this().lock()) {
    return XCADMappingTable(std::move(owned));
  }
  // Content the caller holds itself: an aliasing pointer with no control block, which never
  // deletes it. The caller keeps it alive while the tables on it are used.
  return XCADMappingTable(std::shared_ptr<XCADMappingPrivateTable>(
      std::shared_ptr<XCADMappingPrivateTable>(), &content));
}
