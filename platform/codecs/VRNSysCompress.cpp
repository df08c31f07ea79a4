#include "VRNSysCompress.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "BackendCodecsInternal.h"
#include "DeflaterInternal.h"
#include "InflaterInternal.h"
#include "VRNOmx.h"
#include "XCADProcessSwitchesInternal.h"

namespace {

// The level chosen by "XCAD_COMPRESSION_LEVEL" (1, fastest, to 12, smallest streams), read at
// the first compression. Mapping texts are mostly Base64 stamps and identifiers, which no match
// finder shrinks much: on them the default level 1 (the host's fastest deflate) makes streams
// within 1% of zlib's level 6 at a fifth of the time of libdeflate's level 6 (the interchange
// benchmark's deflate curve). A text the switch cannot read leaves the default and is reported
// once on the error trace.
int CompressionLevel() {
  using xcad::system::SwitchId;
  const int level = static_cast<int>(xcad::system::Switch(SwitchId::kCompressionLevel).number);
  if (xcad::system::ClaimIgnoredSwitchReport(SwitchId::kCompressionLevel)) {
    VRNOmx::LogError(1, __FILE__, __LINE__, "VRNSysCompress_IgnoredSwitch",
                     xcad::system::IgnoredSwitchLine(SwitchId::kCompressionLevel).c_str());
  }
  return level;
}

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
      CompressionLevel(), source, source_length, destination, *destination_length, &written);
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

namespace xcad::codecs {

Deflater::Deflater() : deflater_(backend::ZlibDeflaterOpen(CompressionLevel())) {}

Deflater::~Deflater() { backend::ZlibDeflaterClose(deflater_); }

HRESULT Deflater::Write(const void* data, std::size_t length, bool last) {
  if (deflater_ == nullptr) return VRNZ_E_OUTOFMEMORY;
  if (FAILED(failed_)) return failed_;
  failed_ = ToStatus(
      backend::ZlibDeflaterWrite(deflater_, data, length, last, out_, capacity_, &written_));
  return failed_;
}

Inflater::Inflater(const void* source, std::size_t length, std::uint64_t capacity)
    : inflater_(backend::ZlibInflaterOpen(source, length)), capacity_(capacity) {
  if (inflater_ == nullptr) failed_ = VRNZ_E_OUTOFMEMORY;
}

Inflater::~Inflater() { backend::ZlibInflaterClose(inflater_); }

HRESULT Inflater::Read(char* out, std::size_t room, std::size_t& written) {
  written = 0;
  if (FAILED(failed_) || finished_) return failed_;
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(room, capacity_ - produced_));
  bool finished = false;
  if (wanted > 0) {
    const backend::ZlibResult result =
        backend::ZlibInflaterRead(inflater_, out, wanted, &written, &finished);
    produced_ += written;
    failed_ = ToStatus(result);
    if (FAILED(failed_)) return failed_;
  }
  finished_ = finished;
  if (!finished_ && produced_ == capacity_) failed_ = ConfirmEnd();
  return failed_;
}

HRESULT Inflater::ConfirmEnd() {
  // As VRNSysUncompress does into a buffer of the capacity: the stream may still end here; a
  // stream cut short is told from one too large by what decoding a little further finds.
  constexpr std::size_t kMargin = 64 * 1024;
  const std::unique_ptr<char[]> scratch(new (std::nothrow) char[kMargin]);
  if (!scratch) return VRNZ_E_INSUFFICIENTBUFFER;
  std::size_t extra = 0;
  bool finished = false;
  while (!finished) {
    std::size_t written = 0;
    const HRESULT status =
        ToStatus(backend::ZlibInflaterRead(inflater_, scratch.get(), kMargin, &written, &finished));
    if (FAILED(status)) return status == VRNZ_E_BADDATA ? status : VRNZ_E_INSUFFICIENTBUFFER;
    extra += written;
    if (extra > kMargin) return VRNZ_E_INSUFFICIENTBUFFER;
  }
  if (extra != 0) return VRNZ_E_INSUFFICIENTBUFFER;
  finished_ = true;
  return S_OK;
}

}  // namespace xcad::codecs
