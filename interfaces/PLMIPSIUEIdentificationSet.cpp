/*
 * Ties the identification-set exit interface to its fixed IID, which implementers must match.
 */
#include "PLMIPSIUEIdentificationSet.h"

#include "SessKitInterfaceInternal.h"

SESSKIT_DEFINE_INTERFACE(
    PLMIPSIUEIdentificationSet,
    {0xCCFD1574, 0xFF75, 0x4A28, {0x89, 0x41, 0x65, 0x79, 0x37, 0xC5, 0x17, 0xE5}})
