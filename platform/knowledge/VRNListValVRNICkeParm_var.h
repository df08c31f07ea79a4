// VRNListValVRNICkeParm_var: a value list of knowledge parameter handles.
#pragma once

#include "VRNICkeParm.h"
#include "VRNListVal.h"

/// A list of parameter handles, positions from 1; entries may be null handles.
using VRNListValVRNICkeParm_var = VRNListVal<VRNICkeParm_var>;
