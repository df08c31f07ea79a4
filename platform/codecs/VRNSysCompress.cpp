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

// E_POINTER when the count is missing or a buffer with a non-zero length is; S_OK otherwise.
HRESULT CheckBuffers(const unsigned char* source, std::uint32_t source_length,
                     const unsigned char* destination, const std::uint32_t* destination_length) {
  if (destination_length == nullptr) return E_POINTER;
  if ((source == nullptr && source_length != 0) ||
      (destination == nullptr && *destination_length != 0)) {
    return E_POINTER;
  }
  return S_OK;
}

// The status of a codec run; on success the count it wrote replaces the destination's length.
HRESULT Finish(xcad::backend::ZlibResult result, std::size_t written,
               std::uint32_t* destination_length) {
  const HRESULT status = ToStatus(result);
  if (SUCCEEDED(status)) *destination_length = static_cast<std::uint32_t>(written);
  return status;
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
  const HRESULT checked = CheckBuffers(source, source_length, destination, destination_length);
  if (FAILED(checked)) return checked;
  std::size_t written = 0;
  const xcad::backend::ZlibResult result = xcad::backend::ZlibCompress(
      kCompressionLevel, source, source_length, destination, *destination_length, &written);
  return Finish(result, written, destination_length);
}

HRESULT VRNSysUncompress(const unsigned char* source, std::uint32_t source_length,
                         unsigned char* destination, std::uint32_t* destination_length) {
  const HRESULT checked = CheckBuffers(source, source_length, destination, destination_length);
  if (FAILED(checked)) return checked;
  std::size_t written = 0;
  const xcad::backend::ZlibResult result = xcad::backend::ZlibUncompress(
      source, source_length, destination, *destination_length, &written);
  return Finish(result, written, destination_length);
}
