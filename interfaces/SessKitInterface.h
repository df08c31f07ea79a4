// SessKitInterface: what every interface of the session kit declares besides its own
// operations.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNGUID.h"

/// Declares, in the public section of the interface class `Name`, the members that every
/// interface of the kit has (their definitions come with the interface's identifier):
/// - the special members: the interface holds no data, so construction, copy and assignment
///   only handle the object base (a copy is a new object with its own reference count); the
///   destructor is virtual, as for every platform object;
/// - `static const char* ClassName()`: the interface name, the text of `Name`;
/// - `static const IID& ClassId()`: the interface identifier, `IID_Name`;
/// - `static VRNMetaClass* MetaObject()`: the interface's meta class, created on first use.
/// Used as `SESSKIT_DECLARE_INTERFACE(Name);`.
#define SESSKIT_DECLARE_INTERFACE(Name) \
  Name();                               \
  Name(const Name& other);              \
  Name(Name&& other);                   \
  ~Name() override;                     \
  Name& operator=(const Name& other);   \
  Name& operator=(Name&& other);        \
  static const char* ClassName();       \
  static const IID& ClassId();          \
  static VRNMetaClass* MetaObject()
