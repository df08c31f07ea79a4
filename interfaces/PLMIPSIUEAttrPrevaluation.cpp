/*
 * Ties the attribute-prevaluation exit interface to its fixed IID, which implementers must match.
 */
#include "PLMIPSIUEAttrPrevaluation.h"

#include "SessKitInterfaceInternal.h"

SESSKIT_DEFINE_INTERFACE(
    PLMIPSIUEAttrPrevaluation,
    {0xBA294632, 0x5031, 0x46AB, {0xA4, 0x54, 0xFB, 0x40, 0x24, 0x31, 0x43, 0x6A}})
