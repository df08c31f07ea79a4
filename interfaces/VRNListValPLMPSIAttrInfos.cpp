/*
 * Holds the explicit instantiation that the header's extern template declaration refers to.
 */
#include "VRNListValPLMPSIAttrInfos.h"

#include "VRNRecordListImplInternal.h"

template class VRNRecordList<PLMPSIAttrInfos>;
