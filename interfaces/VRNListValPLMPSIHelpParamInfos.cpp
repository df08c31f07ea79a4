/*
 * Provides the single instantiation behind the header's extern template declaration.
 */
#include "VRNListValPLMPSIHelpParamInfos.h"

#include "VRNRecordListImplInternal.h"

template class VRNRecordList<PLMPSIHelpParamInfos>;
