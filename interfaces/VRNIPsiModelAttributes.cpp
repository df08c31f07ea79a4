/*
 * Defines the interface's identifier and special members, plus the registration function listed in
 * the module's table.
 */
#include "VRNIPsiModelAttributes.h"

#include "SessKitInterfaceInternal.h"

SESSKIT_DEFINE_INTERFACE(VRNIPsiModelAttributes, {0x95869612,
                                                  0xCB49,
                                                  0x4E9D,
                                                  {0x88, 0x4A, 0x10, 0xA5, 0xBB, 0x0B, 0x3B, 0x2A}})
