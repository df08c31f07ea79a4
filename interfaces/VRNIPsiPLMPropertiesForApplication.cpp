/*
 * Supplies the identifier, meta class access and registration of the per-application interface.
 */
#include "VRNIPsiPLMPropertiesForApplication.h"

#include "SessKitInterfaceInternal.h"

SESSKIT_DEFINE_INTERFACE(
    VRNIPsiPLMPropertiesForApplication,
    {0xCA78DA4B, 0x890E, 0x4BA8, {0xB5, 0xAE, 0xF3, 0x19, 0xE2, 0x2F, 0xD4, 0xB1}})
