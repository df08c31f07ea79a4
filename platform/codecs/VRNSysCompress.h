// The platform's lossless byte compressor: zlib-format streams (RFC 1950), which any zlib reader
// opens.
#pragma once

#include <cstdint>

#include "VRNStatus.h"
#include "XCADExport.h"

/// The largest compressed size of `length` input bytes, or the largest 32-bit count when that
/// size does not fit 32 bits.
XCAD_EXPORT std::uint32_t VRNSysCompressBound(std::uint32_t length);

/// Compresses `source_length` bytes into `destination`, whose size is `*destination_length`; on
/// success `*destination_length` holds the compressed size, on failure it is left unchanged.
/// A destination of VRNSysCompressBound(source_length) bytes suffices (below 4 GiB). The level
/// is fixed for the process by the environment variable "XCAD_COMPRESSION_LEVEL", read at the
/// first call: 1 (the fastest, and the default) to 12 (the smallest streams); other values are
/// ignored. Failures:
/// VRNZ_E_INSUFFICIENTBUFFER (destination too small), VRNZ_E_OUTOFMEMORY, E_POINTER (null
/// arguments; a pointer may be null only when its size is 0).
XCAD_EXPORT HRESULT VRNSysCompress(const unsigned char* source, std::uint32_t source_length,
                                   unsigned char* destination, std::uint32_t* destination_length);

/// Decompresses a zlib stream of `source_length` bytes into `destination`, whose size is
/// `*destination_length`; on success `*destination_length` holds the decompressed size,
/// on failure it is left unchanged. Failures: VRNZ_E_INSUFFICIENTBUFFER (destination too small),
/// VRNZ_E_BADDATA (damaged or truncated stream, wrong checksum, bytes after the stream),
/// VRNZ_E_OUTOFMEMORY, E_POINTER (null arguments; a pointer may be null only when its size is 0).
XCAD_EXPORT HRESULT VRNSysUncompress(const unsigned char* source, std::uint32_t source_length,
                                     unsigned char* destination, std::uint32_t* destination_length);
