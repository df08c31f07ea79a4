/*
 * Hands out one static object whose setters discard their arguments, so its input stays null and
 * the reference counting in assignment and destruction finds nothing to count.
 */
#include "PLMPSIConfigSessionHelpers.h"

#include "VRNBaseUnknown.h"

PLMPSIConfigSessionHelpers PLMPSIConfigSessionHelpers::_PLMPSIConfigSessionHelpers;

PLMPSIConfigSessionHelpers::PLMPSIConfigSessionHelpers() = default;

PLMPSIConfigSessionHelpers::~PLMPSIConfigSessionHelpers() {
  if (input_ != nullptr) {
    input_->Release();
    input_ = nullptr;
  }
}

HRESULT PLMPSIConfigSessionHelpers::GetConfigSessionHelpers(PLMPSIConfigSessionHelpers*& helpers) {
  helpers = &_PLMPSIConfigSessionHelpers;
  return S_OK;
}

HRESULT PLMPSIConfigSessionHelpers::SetConfigStatus(std::uint8_t) {
  status_ = 0;
  return S_OK;
}

HRESULT PLMPSIConfigSessionHelpers::GetConfigStatus(std::uint8_t& status) {
  status = 0;
  return S_OK;
}

HRESULT PLMPSIConfigSessionHelpers::SetCurrentConfigOperationInput(VRNBaseUnknown*) { return S_OK; }

HRESULT PLMPSIConfigSessionHelpers::GetCurrentConfigOperationInput(const GUID&, void**) {
  // S_FALSE passes a SUCCEEDED test, so callers must compare with S_OK before using the out
  // pointer.
  return S_FALSE;
}

PLMPSIConfigSessionHelpers& PLMPSIConfigSessionHelpers::operator=(
    const PLMPSIConfigSessionHelpers& other) {
  status_ = other.status_;
  VRNBaseUnknown* incoming = other.input_;
  // On self-assignment with a count of 1, this gives 2 and the later Release 1; releasing first
  // would reach 0.
  if (incoming != nullptr) incoming->AddRef();
  VRNBaseUnknown* outgoing = input_;
  input_ = incoming;
  if (outgoing != nullptr) outgoing->Release();
  return *this;
}
