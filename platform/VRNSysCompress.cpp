#include "VRNSysCompress.h"

#include <limits>

#include "BackendCodecsInternal.h"

namespace {

// Level of every stream the platform writes. Mapping texts are compressed once when stored and
// opened many times; level 6 gives nearly all of the size that higher levels reach on such
// texts at a fraction of their time (see the codecs benchmark).
constexpr int kCompressionLevel = 6;

HRESULT ToStatus(xcad::backend::ZlibResult result) {
  switch (result) {
    case xcad::backend::ZlibResult::kOk:
      return S_OK;
    case xcad::backend::ZlibResult::kInsufficientSpace:
      return VRNZ_E_INSUFFICIENTBUFFER;
    case xcad::backend::ZlibResult::kOutOfMemory:
      return VRNZ_E_OUTOFMEMORY;
    case xcad::backend::ZlibResult::kBadData:
      break;
  }
  return VRNZ_E_BADDATA;
}

}  // namespace

std::uint32_t VRNSysCompressBound(std::uint32_t length) {
  const std::size_t bound = xcad::backend::ZlibCompressBound(length);
  // Inputs close to 4 GiB have a bound past 32 bits; the largest count is the best answer then
  // (compressing into such a buffer still reports a destination that is too small).
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(bound < kMax ? bound : kMax);
}

HRESULT VRNSysCompress(const unsigned char* source, std::uint32_t source_length,
                       unsigned char* destination, std::uint32_t* destination_length) {
  if (destination_length == nullptr) return E_POINTER;
  if ((source == nullptr && source_length != 0) ||
      (destination == nullptr && *destination_length != 0)) {
    return E_POINTER;
  }
  std::size_t written = 0;
  const HRESULT status = ToStatus(xcad::backend::ZlibCompress(
      kCompressionLevel, source, source_length, destination, *destination_length, &written));
  if (SUCCEEDED(status)) *destination_length = static_cast<std::uint32_t>(written);
  return status;
}

HRESULT VRNSysUncompress(const unsigned char* source, std::uint32_t source_length,
                         unsigned char* destination, std::uint32_t* destination_length) {
  if (destination_length == nullptr) return E_POINTER;
  if ((source == nullptr && source_length != 0) ||
      (destination == nullptr && *destination_length != 0)) {
    return E_POINTER;
  }
  std::size_t written = 0;
  const HRESULT status = ToStatus(xcad::backend::ZlibUncompress(source, source_length, destination,
                                                                *destination_length, &written));
  if (SUCCEEDED(status)) *destination_length = static_cast<std::uint32_t>(written);
  return status;
}
