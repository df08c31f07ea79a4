/*
 * Instantiates the list template that the header declares as extern.
 */
#include "VRNListValPLMPSIHelpParamValuation.h"

#include "VRNRecordListImplInternal.h"

template class VRNRecordList<PLMPSIHelpParamValuation>;
