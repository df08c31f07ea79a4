// XCADPrivateAccess: the bridge from the public mapping handles to their private objects.
#pragma once

#include <memory>

#include "XCADExport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingObject.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateObject.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

/// Static services through which the JSON reader and writer and the dumps reach the private
/// objects behind the public handles, and turn private objects into handles.
class XCAD_EXPORT XCADPrivateAccess {
 public:
  /// The handle's private object, shared.
  static std::shared_ptr<XCADMappingPrivateObject> GetPrivate(const XCADMappingObject& object);
  /// The handle's private instance, shared.
  static std::shared_ptr<XCADMappingPrivateInstance> GetPrivate(
      const XCADMappingInstance& instance);
  /// The handle's private reference, shared.
  static std::shared_ptr<XCADMappingPrivateReference> GetPrivate(
      const XCADMappingReference& reference);
  /// The table's content, which the caller does not own: it lives as long as the table, or as
  /// any other table sharing it.
  static XCADMappingPrivateTable* GetPrivate(XCADMappingTable& table);

  /// A new handle over a copy of `instance`.
  static XCADMappingInstance GetPublic(const XCADMappingPrivateInstance& instance);
  /// A new handle over `instance`'s data, moved instead of copied (for readers that build a
  /// private instance only to hand it over).
  static XCADMappingInstance GetPublic(XCADMappingPrivateInstance&& instance);
  /// A new handle over a copy of `reference`: its own instance list, holding handles that share
  /// the instances of `reference`'s list.
  static XCADMappingReference GetPublic(const XCADMappingPrivateReference& reference);
  /// A new handle over `reference`'s data and instance list, moved instead of copied.
  static XCADMappingReference GetPublic(XCADMappingPrivateReference&& reference);
  /// A table whose content is `content` itself, not a copy; its owner is the default one.
  ///
  /// When `content` is the content of a table (as GetPrivate gives it), the new table shares
  /// its ownership: the content lives until the last table on it is gone. Otherwise (a private
  /// table that the caller made and holds itself) the new table and its copies do not own it:
  /// the caller keeps `content` alive as long as any of them is used, and releases it once, as
  /// it would without them.
  static XCADMappingTable GetPublic(XCADMappingPrivateTable& content);
};
