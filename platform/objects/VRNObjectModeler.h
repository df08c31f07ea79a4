// The object modeler's registration services: the guard under which meta classes are created
// and the functions that create and complete them.
#pragma once

#include "VRNGUID.h"
#include "VRNMetaClass.h"
#include "XCADExport.h"

namespace zeb::internal {

/// Holds the object modeler's lock for its lifetime. The lock is recursive: a registration
/// made under the guard may itself ask for meta classes that take it again.
class XCAD_EXPORT om_guard {
 public:
  om_guard();
  ~om_guard();
  om_guard(const om_guard&) = delete;
  om_guard& operator=(const om_guard&) = delete;
};

/// Creates the meta class of an interface named `name` with identifier `iid`, derived from
/// `base` and declared by `framework`. The object modeler keeps it until the library is
/// unloaded. Call under om_guard, then complete it with fct_InitMetaObjectItfEpilog. Returns
/// null when `name` is null or memory runs out.
XCAD_EXPORT VRNMetaClass* fct_InitMetaObjectItf(const IID& iid, const VRNMetaClass* base,
                                                const char* name, const char* framework);

/// Completes an interface meta class made by fct_InitMetaObjectItf: checks that it carries
/// `framework` and `iid`, marks it completed and enters it in the interface dictionary.
/// Returns false when `meta` is null or does not match.
XCAD_EXPORT bool fct_InitMetaObjectItfEpilog(VRNMetaClass* meta, const char* framework,
                                             const IID& iid);

/// The meta class of the implementation class `class_name`: the one already known under that
/// name, or a new one made with the kind, base, late type, framework and object size given.
/// A class's identifier is derived from its name, so that it is the same in every process.
/// Returns null when `class_name` is null or memory runs out.
XCAD_EXPORT const VRNMetaClass* fct_RetrieveMetaObject(const char* class_name, ENUMTypeOfClass kind,
                                                       const VRNMetaClass* base,
                                                       const char* late_type, const char* framework,
                                                       unsigned int object_size);

}  // namespace zeb::internal
