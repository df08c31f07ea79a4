// VRNListValPLMPSIHelpParamValuation: a list of help-parameter valuations.
#pragma once

#include "PLMPSIHelpParamValuation.h"
#include "VRNRecordList.h"
#include "XCADExport.h"

extern template class VRNRecordList<PLMPSIHelpParamValuation>;

/// A list of help-parameter valuations; an element without value equals nothing.
class XCAD_EXPORT VRNListValPLMPSIHelpParamValuation
    : public VRNRecordList<PLMPSIHelpParamValuation> {
 public:
  using VRNRecordList<PLMPSIHelpParamValuation>::VRNRecordList;
  VRNListValPLMPSIHelpParamValuation() = default;
  VRNListValPLMPSIHelpParamValuation(const VRNListValPLMPSIHelpParamValuation& other) = default;
  VRNListValPLMPSIHelpParamValuation& operator=(const VRNListValPLMPSIHelpParamValuation& other) =
      default;
  ~VRNListValPLMPSIHelpParamValuation() = default;
};
