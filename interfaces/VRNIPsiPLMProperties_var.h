// VRNIPsiPLMProperties_var: a handle on the VRNIPsiPLMProperties interface of an object.
#pragma once

#include "VRNIPsiPLMProperties.h"
#include "VRNBaseUnknown_var.h"
#include "XCADExport.h"

/// A handle holding one reference on an object's VRNIPsiPLMProperties interface. Made from another
/// handle, it asks the object for IID_VRNIPsiPLMProperties and is null when the object lacks it.
class XCAD_EXPORT VRNIPsiPLMProperties_var : public VRNInterface_var<VRNIPsiPLMProperties> {
 public:
  using VRNInterface_var<VRNIPsiPLMProperties>::VRNInterface_var;
  using VRNInterface_var<VRNIPsiPLMProperties>::operator=;
  VRNIPsiPLMProperties_var() = default;
  VRNIPsiPLMProperties_var(const VRNIPsiPLMProperties_var& other) = default;
  VRNIPsiPLMProperties_var(VRNIPsiPLMProperties_var&& other) noexcept = default;
  VRNIPsiPLMProperties_var& operator=(const VRNIPsiPLMProperties_var& other) = default;
  VRNIPsiPLMProperties_var& operator=(VRNIPsiPLMProperties_var&& other) noexcept = default;
};
