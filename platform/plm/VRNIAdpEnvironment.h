// VRNIAdpEnvironment: one environment of a PLM provider, as the environment dictionary gives it.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNString.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// Identifier of VRNIAdpEnvironment.
extern XCAD_EXPORT const IID IID_VRNIAdpEnvironment;

/// An environment: a named set of PLM settings of a provider. Reference counted; whoever
/// receives one from the dictionary releases it.
class XCAD_EXPORT VRNIAdpEnvironment : public VRNBaseUnknown {
 public:
  /// The environment's identifier (for example "KDR").
  virtual const VRNString& GetIdentifier() const = 0;
  /// The name shown to users.
  virtual const VRNUnicodeString& GetDisplayName() const = 0;
  /// The provider that offers the environment.
  virtual const VRNString& GetProvider() const = 0;

  const VRNMetaClass* GetMetaObject() const override;
  /// Meta class of VRNIAdpEnvironment.
  static const VRNMetaClass* MetaObject();
  /// Name of the interface.
  static const char* ClassName() { return "VRNIAdpEnvironment"; }
  /// Identifier of the interface.
  static const IID& ClassId() { return IID_VRNIAdpEnvironment; }
};
