// Names of the provider categories of product and representation models and visualization.
#pragma once

#include "XCADExport.h"

/// Provider category of product models: "VRNPrdModelProviders".
extern XCAD_EXPORT const char* VRNPrdModelProviders;
/// Provider category of product visualization: "VRNPrdVisuProviders".
extern XCAD_EXPORT const char* VRNPrdVisuProviders;
/// Provider category of representation models: "VRNRepModelProviders".
extern XCAD_EXPORT const char* VRNRepModelProviders;
/// Provider category of representation visualization: "VRNRepVisuProviders".
extern XCAD_EXPORT const char* VRNRepVisuProviders;
