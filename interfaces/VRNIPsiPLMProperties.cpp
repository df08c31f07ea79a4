/*
 * Expands the shared macro into this interface's identifier, special members, meta class access
 * and registration function.
 */
#include "VRNIPsiPLMProperties.h"

#include "SessKitInterfaceInternal.h"

SESSKIT_DEFINE_INTERFACE(VRNIPsiPLMProperties, {0x1E611516,
                                                0x7E6F,
                                                0x4196,
                                                {0x98, 0x56, 0x42, 0x86, 0x92, 0xE8, 0xFF, 0xA9}})
