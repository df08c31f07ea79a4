/*
 * Shares one flag byte between threads by atomic store and load.
 */
#include "VRNPsiVRNBackSupport.h"

// Constant-initialized, so static constructors in other files already read 0.
std::atomic<std::uint8_t> VRNPsiVRNBackSupport::_sbEnable{0};

HRESULT VRNPsiVRNBackSupport::EnableVRNBackSupport(std::uint8_t flag) {
  _sbEnable.store(flag, std::memory_order_release);
  return S_OK;
}

std::uint8_t VRNPsiVRNBackSupport::IsVRNBackSupportEnabled() {
  return _sbEnable.load(std::memory_order_acquire);
}
