/*
 * Hashes bytes with the backend's SHA-256 and returns the digest either raw, in a malloc buffer,
 * or as Base64 text written into the caller's array.
 */
#include "ZEBSysHash_Digest.h"

#include <cstdlib>

#include "BackendCodecsInternal.h"
#include "CodecsInternal.h"

HRESULT ZEBSysHash_Digest(int algorithm, const void* data, std::uint32_t length,
                          unsigned char** digest, std::uint32_t* digest_length) {
  if (digest == nullptr || digest_length == nullptr) return E_POINTER;
  *digest = nullptr;
  *digest_length = 0;
  if (algorithm != ZEBSysHash_SHA256) return E_INVALIDARG;
  if (data == nullptr && length != 0) return E_POINTER;

  auto* out = static_cast<unsigned char*>(std::malloc(xcad::backend::kSha256Size));
  if (out == nullptr) return E_OUTOFMEMORY;
  // The outputs are still null and 0 here, so a failed hash only has to release the buffer.
  if (!xcad::backend::Sha256(data, length, out)) {
    std::free(out);
    return E_FAIL;
  }
  *digest = out;
  *digest_length = static_cast<std::uint32_t>(xcad::backend::kSha256Size);
  return S_OK;
}

namespace xcad::codecs {

bool DigestBase64(const void* data, std::size_t length, char out[kDigestBase64Length]) {
  unsigned char digest[xcad::backend::kSha256Size];
  if (!xcad::backend::Sha256(data, length, digest)) return false;
  // 32 bytes make ten full groups and a two-byte tail: 11 * 4 = 44 characters, filling `out`
  // exactly.
  EncodeBase64(digest, sizeof digest, out);
  return true;
}

}  // namespace xcad::codecs
