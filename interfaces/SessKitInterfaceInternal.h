// Shared definitions of the session kit's interfaces: their meta classes, made once under the
// object modeler's guard, and their registration with the kit's module.
#pragma once

#include <atomic>

#include "VRNBaseUnknown.h"
#include "VRNGUID.h"
#include "VRNMetaClass.h"
#include "VRNOMModule.h"

namespace sesskit {

/// Framework name of every class and interface of the kit.
inline constexpr const char kFrameworkName[] = "SessKit";

/// The meta class kept in `slot`, made on first use (interface `name`, identifier `iid`, base
/// VRNBaseUnknown, framework "SessKit"). Concurrent first calls make it once. Null only when
/// memory runs out.
VRNMetaClass* InterfaceMetaObject(std::atomic<VRNMetaClass*>& slot, const IID& iid,
                                  const char* name);

/// Enters `meta` in the interface dictionary; returns the kit's module object.
VRNOMModule* RegisterInterface(const VRNMetaClass* meta);

/// The kit's module object, constructed when the library is loaded.
VRNOMModule* Module();

/// Registration functions of the kit's interfaces, one per interface, in the module's table.
VRNOMModule* Register_VRNIPsiModelAttributes();
VRNOMModule* Register_VRNIPsiPLMProperties();
VRNOMModule* Register_VRNIPsiPLMPropertiesForApplication();
VRNOMModule* Register_PLMIPSIUEAttrPrevaluation();
VRNOMModule* Register_PLMIPSIUEHelpParamValues();
VRNOMModule* Register_PLMIPSIUEIdentificationSet();
VRNOMModule* Register_PLMIPSIUserExitManager();

}  // namespace sesskit

// Defines, for interface `Name` with identifier initializer `...`: the exported identifier
// IID_Name, the special members (the interface has no data: they only handle the object base),
// ClassName, ClassId, MetaObject and the interface's registration function.
#define SESSKIT_DEFINE_INTERFACE(Name, ...)                       \
  const IID IID_##Name = __VA_ARGS__;                             \
  Name::Name() = default;                                         \
  Name::Name(const Name& other) = default;                        \
  Name::Name(Name&& other) : VRNBaseUnknown(other) {}             \
  Name::~Name() = default;                                        \
  Name& Name::operator=(const Name& other) {                      \
    VRNBaseUnknown::operator=(other);                             \
    return *this;                                                 \
  }                                                               \
  Name& Name::operator=(Name&& other) {                           \
    VRNBaseUnknown::operator=(other);                             \
    return *this;                                                 \
  }                                                               \
  const char* Name::ClassName() {                                 \
    const VRNMetaClass* meta = MetaObject();                      \
    return meta != nullptr ? meta->GetName() : #Name;             \
  }                                                               \
  const IID& Name::ClassId() { return IID_##Name; }               \
  VRNMetaClass* Name::MetaObject() {                              \
    static std::atomic<VRNMetaClass*> slot{nullptr};              \
    return sesskit::InterfaceMetaObject(slot, IID_##Name, #Name); \
  }                                                               \
  VRNOMModule* sesskit::Register_##Name() { return RegisterInterface(Name::MetaObject()); }
