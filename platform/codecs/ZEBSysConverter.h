// ZEBSysConverter: Base64 conversion of byte buffers (standard alphabet, with padding).
#pragma once

#include <cstddef>

#include "VRNStatus.h"
#include "XCADExport.h"

/// Base64 encoding and strict decoding. Output buffers are allocated with malloc by the
/// converter and released by the caller with free.
class XCAD_EXPORT ZEBSysConverter {
 public:
  /// Encodes `count` bytes into a NUL-terminated text (standard alphabet, "=" padding). On
  /// success `text` receives the buffer; on failure it is set to null and a negative status is
  /// returned (E_POINTER for null input with a non-zero count, E_OUTOFMEMORY).
  static HRESULT ConvertToBase64(const unsigned char* bytes, std::size_t count, char*& text);

  /// Decodes NUL-terminated Base64 text. Decoding is strict: a character outside the alphabet,
  /// white space, padding before the end, a length that is not a multiple of four, or non-zero
  /// unused bits in the last group give a negative status (E_INVALIDARG), with `bytes` null and
  /// `count` 0. The empty text decodes to zero bytes (a non-null buffer). A null `text` gives
  /// E_POINTER, a failed allocation E_OUTOFMEMORY.
  static HRESULT ConvertFromBase64(const char* text, unsigned char*& bytes, std::size_t& count);

  /// As above, for `length` characters of text that need not be NUL-terminated.
  static HRESULT ConvertFromBase64(const char* text, std::size_t length, unsigned char*& bytes,
                                   std::size_t& count);
};
