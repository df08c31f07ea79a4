/*
 * Ties the exit manager interface to the fixed IID under which clients ask for it.
 */
#include "PLMIPSIUserExitManager.h"

#include "SessKitInterfaceInternal.h"

SESSKIT_DEFINE_INTERFACE(PLMIPSIUserExitManager, {0xB22CED78,
                                                  0x4397,
                                                  0x4B54,
                                                  {0xB8, 0x9F, 0xFD, 0x25, 0x1D, 0x50, 0x11, 0x63}})
