/*
 * Instantiates the valuation list once, as the header's extern template expects.
 */
#include "VRNListValPLMPSIAttrValuation.h"

#include "VRNRecordListImplInternal.h"

template class VRNRecordList<PLMPSIAttrValuation>;
