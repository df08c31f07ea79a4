// VRNListValPLMPSIHelpParamInfos: a list of help-parameter declarations.
#pragma once

#include "PLMPSIHelpParamInfos.h"
#include "VRNRecordList.h"
#include "XCADExport.h"

extern template class VRNRecordList<PLMPSIHelpParamInfos>;

/// A list of help-parameter declarations; elements compare on all four fields.
class XCAD_EXPORT VRNListValPLMPSIHelpParamInfos : public VRNRecordList<PLMPSIHelpParamInfos> {
 public:
  using VRNRecordList<PLMPSIHelpParamInfos>::VRNRecordList;
  VRNListValPLMPSIHelpParamInfos() = default;
  VRNListValPLMPSIHelpParamInfos(const VRNListValPLMPSIHelpParamInfos& other) = default;
  VRNListValPLMPSIHelpParamInfos& operator=(const VRNListValPLMPSIHelpParamInfos& other) = default;
  ~VRNListValPLMPSIHelpParamInfos() = default;
};
