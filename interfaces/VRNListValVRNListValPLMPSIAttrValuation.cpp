/*
 * Instantiates the outer list, whose elements are themselves valuation lists.
 */
#include "VRNListValVRNListValPLMPSIAttrValuation.h"

#include "VRNRecordListImplInternal.h"

template class VRNRecordList<VRNListValPLMPSIAttrValuation>;
