// VRNIPsiModelAttributes_var: a handle on the VRNIPsiModelAttributes interface of an object.
#pragma once

#include "VRNIPsiModelAttributes.h"
#include "VRNBaseUnknown_var.h"
#include "XCADExport.h"

/// A handle holding one reference on an object's VRNIPsiModelAttributes interface. Made from
/// another handle, it asks the object for IID_VRNIPsiModelAttributes and is null when the object
/// lacks it.
class XCAD_EXPORT VRNIPsiModelAttributes_var : public VRNInterface_var<VRNIPsiModelAttributes> {
 public:
  using VRNInterface_var<VRNIPsiModelAttributes>::VRNInterface_var;
  using VRNInterface_var<VRNIPsiModelAttributes>::operator=;
  VRNIPsiModelAttributes_var() = default;
  VRNIPsiModelAttributes_var(const VRNIPsiModelAttributes_var& other) = default;
  VRNIPsiModelAttributes_var(VRNIPsiModelAttributes_var&& other) noexcept = default;
  VRNIPsiModelAttributes_var& operator=(const VRNIPsiModelAttributes_var& other) = default;
  VRNIPsiModelAttributes_var& operator=(VRNIPsiModelAttributes_var&& other) noexcept = default;
};
