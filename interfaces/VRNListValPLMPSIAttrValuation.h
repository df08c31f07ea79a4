// VRNListValPLMPSIAttrValuation: a list of attribute valuations.
#pragma once

#include "PLMPSIAttrValuation.h"
#include "VRNRecordList.h"
#include "XCADExport.h"

extern template class VRNRecordList<PLMPSIAttrValuation>;

/// A list of attribute valuations; elements compare by identity, so a list finds only its own
/// elements.
class XCAD_EXPORT VRNListValPLMPSIAttrValuation : public VRNRecordList<PLMPSIAttrValuation> {
 public:
  using VRNRecordList<PLMPSIAttrValuation>::VRNRecordList;
  VRNListValPLMPSIAttrValuation() = default;
  VRNListValPLMPSIAttrValuation(const VRNListValPLMPSIAttrValuation& other) = default;
  VRNListValPLMPSIAttrValuation& operator=(const VRNListValPLMPSIAttrValuation& other) = default;
  ~VRNListValPLMPSIAttrValuation() = default;
};
