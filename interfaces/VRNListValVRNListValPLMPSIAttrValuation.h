// VRNListValVRNListValPLMPSIAttrValuation: a list of lists of attribute valuations.
#pragma once

#include "VRNListValPLMPSIAttrValuation.h"
#include "VRNRecordList.h"
#include "XCADExport.h"

extern template class VRNRecordList<VRNListValPLMPSIAttrValuation>;

/// A list of lists of attribute valuations; elements compare by list equality.
class XCAD_EXPORT VRNListValVRNListValPLMPSIAttrValuation
    : public VRNRecordList<VRNListValPLMPSIAttrValuation> {
 public:
  using VRNRecordList<VRNListValPLMPSIAttrValuation>::VRNRecordList;
  VRNListValVRNListValPLMPSIAttrValuation() = default;
  VRNListValVRNListValPLMPSIAttrValuation(const VRNListValVRNListValPLMPSIAttrValuation& other) =
      default;
  VRNListValVRNListValPLMPSIAttrValuation& operator=(
      const VRNListValVRNListValPLMPSIAttrValuation& other) = default;
  ~VRNListValVRNListValPLMPSIAttrValuation() = default;
};
