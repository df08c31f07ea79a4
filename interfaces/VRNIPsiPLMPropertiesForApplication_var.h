// VRNIPsiPLMPropertiesForApplication_var: a handle on the VRNIPsiPLMPropertiesForApplication
// interface of an object.
#pragma once

#include "VRNIPsiPLMPropertiesForApplication.h"
#include "VRNBaseUnknown_var.h"
#include "XCADExport.h"

/// A handle holding one reference on an object's VRNIPsiPLMPropertiesForApplication interface. Made
/// from another handle, it asks the object for IID_VRNIPsiPLMPropertiesForApplication and is null
/// when the object lacks it.
class XCAD_EXPORT VRNIPsiPLMPropertiesForApplication_var
    : public VRNInterface_var<VRNIPsiPLMPropertiesForApplication> {
 public:
  using VRNInterface_var<VRNIPsiPLMPropertiesForApplication>::VRNInterface_var;
  using VRNInterface_var<VRNIPsiPLMPropertiesForApplication>::operator=;
  VRNIPsiPLMPropertiesForApplication_var() = default;
  VRNIPsiPLMPropertiesForApplication_var(const VRNIPsiPLMPropertiesForApplication_var& other) =
      default;
  VRNIPsiPLMPropertiesForApplication_var(VRNIPsiPLMPropertiesForApplication_var&& other) noexcept =
      default;
  VRNIPsiPLMPropertiesForApplication_var& operator=(
      const VRNIPsiPLMPropertiesForApplication_var& other) = default;
  VRNIPsiPLMPropertiesForApplication_var& operator=(
      VRNIPsiPLMPropertiesForApplication_var&& other) noexcept = default;
};
