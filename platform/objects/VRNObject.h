// VRNObject: a platform object created from a late type name, through the implementations that
// code of the session registers for late types.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNStatus.h"
#include "XCADExport.h"

/// Creates the implementation object of a late type: a new object with one reference for the
/// caller, or null when it cannot be made.
using VRNLateTypeFactory = VRNBaseUnknown* (*)(const char* late_type);

/// An object of a late type. Its constructor creates the implementation registered for the
/// late type and holds one reference on it; the object's interfaces are those of the
/// implementation. When no implementation is registered, or it cannot be made, the object is
/// null (IsNull answers 1) and offers no interface.
class XCAD_EXPORT VRNObject : public VRNBaseUnknown {
 public:
  /// Creates the implementation of `late_type`. `implementation` names one of several
  /// implementations registered for the late type; null or empty selects the default one.
  explicit VRNObject(const char* late_type, const char* implementation = nullptr);
  ~VRNObject() override;
  VRNObject(const VRNObject&) = delete;
  VRNObject& operator=(const VRNObject&) = delete;

  /// Asks the implementation for the interface; E_NOINTERFACE (out null) for a null object.
  HRESULT QueryInterface(const IID& iid, void** out) override;
  /// Asks the implementation for the interface or class named `name`.
  HRESULT QueryInterface(const char* name, void** out) override;
  /// 1 when there is no implementation.
  int IsNull() const override;
  /// The implementation object, or this object when it is null.
  VRNBaseUnknown* GetImpl(int level = 0) override;

  /// Registers `factory` as the implementation of `late_type` (`implementation` as in the
  /// constructor). Replaces an earlier registration of the same pair. E_INVALIDARG for a null
  /// or empty late type or a null factory.
  static HRESULT RegisterLateType(const char* late_type, VRNLateTypeFactory factory,
                                  const char* implementation = nullptr);
  /// Removes the registration of the pair; S_FALSE when there was none.
  static HRESULT UnregisterLateType(const char* late_type, const char* implementation = nullptr);

 private:
  VRNBaseUnknown* impl_ = nullptr;
};
