// VRNPsiPLMFactory: the session kit's factory class, which hands out the interfaces of its one
// factory object unless the session works in back-support mode.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNGUID.h"
#include "VRNMetaClass.h"
#include "VRNStatus.h"
#include "XCADExport.h"

/// The factory class. It has no data and no operation beyond its class information and the
/// two static services below.
class XCAD_EXPORT VRNPsiPLMFactory : public VRNBaseUnknown {
 public:
  VRNPsiPLMFactory();
  ~VRNPsiPLMFactory() override;

  /// The identifier kept in the class's meta class.
  static const IID& ClassId();
  /// The class's meta class ("VRNPsiPLMFactory", framework "SessKit"), created on first use.
  static const VRNMetaClass* MetaObject();
  /// Same as MetaObject.
  const VRNMetaClass* GetMetaObject() const override;
  /// "VRNPsiPLMFactory".
  const char* IsA() const override;
  /// 1 when the class is named `name` or derives from a class of that name.
  int IsAKindOf(const char* name) const override;

  /// Always null: the object modeler never creates factories of this class itself.
  static VRNBaseUnknown* CreateItself();
  /// Gives into `*out` the interface `iid` of the process's factory object, which the first
  /// call creates: the result of its QueryInterface. E_FAIL, `out` untouched, when back support
  /// is on or the factory object cannot be created.
  static HRESULT CreateFactoryObject(const IID& iid, void** out);

  VRNPsiPLMFactory(const VRNPsiPLMFactory&) = delete;
  VRNPsiPLMFactory& operator=(const VRNPsiPLMFactory&) = delete;
};
