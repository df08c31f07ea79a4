#include "VRNPsiVRNBackSupport.h"

std::uint8_t VRNPsiVRNBackSupport::_sbEnable = 0;

HRESULT VRNPsiVRNBackSupport::EnableVRNBackSupport(std::uint8_t flag) {
  _sbEnable = flag;
  return S_OK;
}

std::uint8_t VRNPsiVRNBackSupport::IsVRNBackSupportEnabled() { return _sbEnable; }
