// A zlib stream decompressed piece by piece into a buffer that the caller reuses, for readers
// that consume the output as it comes instead of holding it whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "VRNStatus.h"

namespace xcad::backend {
struct ZlibInflater;
}

namespace xcad::codecs {

/// Decompresses the zlib stream of `length` bytes at `source` (which must outlive it), whose
/// output may hold at most `capacity` bytes, with the statuses of VRNSysUncompress into a
/// buffer of that capacity: VRNZ_E_INSUFFICIENTBUFFER when the stream inflates to more (told
/// from a stream cut short as VRNSysUncompress tells them), VRNZ_E_BADDATA for a damaged or
/// truncated stream or bytes after it, VRNZ_E_OUTOFMEMORY when no working state can be had.
class Inflater {
 public:
  Inflater(const void* source, std::size_t length, std::uint64_t capacity);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  /// Writes the next bytes of the output into the `room` bytes (at least 1) at `out`:
  /// `written` of them, fewer than `room` only at the end of the stream. S_OK, with Finished()
  /// once the stream has ended whole; a failure (the same on every later call) when the stream
  /// does not open as an output of at most the capacity; the bytes written before stay valid.
  HRESULT Read(char* out, std::size_t room, std::size_t& written);

  /// True once the whole stream has been read and proved whole.
  bool Finished() const { return finished_; }
  /// Bytes written so far.
  std::uint64_t Produced() const { return produced_; }

 private:
  // The output has reached the capacity: whether the stream ends there.
  HRESULT ConfirmEnd();

  backend::ZlibInflater* inflater_;
  std::uint64_t capacity_;
  std::uint64_t produced_ = 0;
  HRESULT failed_ = S_OK;
  bool finished_ = false;
};

}  // namespace xcad::codecs
