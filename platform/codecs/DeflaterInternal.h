// A zlib stream made from its input piece by piece into one buffer, for writers that produce a
// long text in pieces instead of holding it whole.
#pragma once

#include <cstddef>

#include "VRNStatus.h"

namespace xcad::backend {
struct ZlibDeflater;
}

namespace xcad::codecs {

/// Compresses, at the level of the platform compressor (VRNSysCompress), the pieces it is given
/// into one output buffer (SetOutput): the same stream format, so that VRNSysUncompress opens
/// it.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  /// False when this host makes no stream of the chosen level piece by piece, or no working
  /// state can be had: the caller then compresses the whole text with VRNSysCompress.
  bool Usable() const { return deflater_ != nullptr; }

  /// The stream goes into the `capacity` bytes at `out`, given before the first Write.
  void SetOutput(void* out, std::size_t capacity) {
    out_ = out;
    capacity_ = capacity;
  }

  /// Compresses the next `length` bytes of the input (which may be reused once the call
  /// returns); `last` ends the input. The statuses of VRNSysCompress; after a failure, every
  /// later call fails alike.
  HRESULT Write(const void* data, std::size_t length, bool last);

  /// Bytes of the stream written so far.
  std::size_t Written() const { return written_; }

 private:
  backend::ZlibDeflater* deflater_;
  void* out_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t written_ = 0;
  HRESULT failed_ = S_OK;
};

}  // namespace xcad::codecs
