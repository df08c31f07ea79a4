/*
 * Defines the four provider category names, each string spelled exactly like its variable.
 */
#include "VRNPsiProviderNames.h"

const char* VRNPrdModelProviders = "VRNPrdModelProviders";
const char* VRNPrdVisuProviders = "VRNPrdVisuProviders";
const char* VRNRepModelProviders = "VRNRepModelProviders";
const char* VRNRepVisuProviders = "VRNRepVisuProviders";
