// ZEBSysHash_Digest: message digests.
#pragma once

#include <cstdint>

#include "VRNStatus.h"
#include "XCADExport.h"

/// Algorithm selector 0: SHA-256 (32-byte digest).
inline constexpr int ZEBSysHash_SHA256 = 0;

/// Digest of `length` bytes at `data` with `algorithm` (0 = SHA-256). On success `*digest`
/// receives a buffer allocated with malloc (the caller releases it with free) and
/// `*digest_length` its size. Unknown algorithms give E_INVALIDARG, null out pointers E_POINTER,
/// a null `data` with a non-zero length E_POINTER, a failed allocation E_OUTOFMEMORY and an
/// unavailable digest service E_FAIL; `*digest` is then null and `*digest_length` 0 (when the
/// pointers are given). Any thread may call it.
XCAD_EXPORT HRESULT ZEBSysHash_Digest(int algorithm, const void* data, std::uint32_t length,
                                      unsigned char** digest, std::uint32_t* digest_length);
