// VRNListValPLMPSIAttrInfos: a list of attribute declarations.
#pragma once

#include "PLMPSIAttrInfos.h"
#include "VRNRecordList.h"
#include "XCADExport.h"

extern template class VRNRecordList<PLMPSIAttrInfos>;

/// A list of attribute declarations; elements compare by declaration equality.
class XCAD_EXPORT VRNListValPLMPSIAttrInfos : public VRNRecordList<PLMPSIAttrInfos> {
 public:
  using VRNRecordList<PLMPSIAttrInfos>::VRNRecordList;
  VRNListValPLMPSIAttrInfos() = default;
  VRNListValPLMPSIAttrInfos(const VRNListValPLMPSIAttrInfos& other) = default;
  VRNListValPLMPSIAttrInfos& operator=(const VRNListValPLMPSIAttrInfos& other) = default;
  ~VRNListValPLMPSIAttrInfos() = default;
};
