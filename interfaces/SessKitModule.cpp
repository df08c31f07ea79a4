// The session kit's module: its table of interface registrations, the module object made when
// the library is loaded, and the shared parts of the interfaces' definitions.
#include <iterator>

#include "SessKitInterfaceInternal.h"
#include "SessKitInternalMarker.h"
#include "VRNFillDictionary.h"
#include "VRNObjectModeler.h"

namespace {

// One registration function per interface, between two null markers. The module is given the
// bounds of the table; the object modeler calls the functions when it first needs one of the
// kit's interfaces.
const VRNOMRegistrationFunction kRegistrations[] = {
    nullptr,
    &sesskit::Register_VRNIPsiModelAttributes,
    &sesskit::Register_VRNIPsiPLMProperties,
    &sesskit::Register_VRNIPsiPLMPropertiesForApplication,
    &sesskit::Register_PLMIPSIUEAttrPrevaluation,
    &sesskit::Register_PLMIPSIUEHelpParamValues,
    &sesskit::Register_PLMIPSIUEIdentificationSet,
    &sesskit::Register_PLMIPSIUserExitManager,
    nullptr,
};

const VRNOMModuleDescription kDescription = {"XCADSession", std::begin(kRegistrations),
                                             std::end(kRegistrations)};

VRNOMModule module_object(kDescription);

}  // namespace

namespace sesskit {

VRNOMModule* Module() { return &module_object; }

VRNMetaClass* InterfaceMetaObject(std::atomic<VRNMetaClass*>& slot, const IID& iid,
                                  const char* name) {
  VRNMetaClass* meta = slot.load(std::memory_order_acquire);
  if (meta != nullptr) return meta;
  zeb::internal::om_guard guard;
  meta = slot.load(std::memory_order_relaxed);
  if (meta == nullptr) {
    meta = zeb::internal::fct_InitMetaObjectItf(iid, VRNBaseUnknown::MetaObject(), name,
                                                kFrameworkName);
    if (meta != nullptr) {
      zeb::internal::fct_InitMetaObjectItfEpilog(meta, kFrameworkName, iid);
      slot.store(meta, std::memory_order_release);
    }
  }
  return meta;
}

VRNOMModule* RegisterInterface(const VRNMetaClass* meta) {
  if (meta != nullptr) VRNFillDictionary::Register(meta->GetClassId(), meta);
  return Module();
}

}  // namespace sesskit

extern "C" int SessKitInternalMarker() { return 1; }
