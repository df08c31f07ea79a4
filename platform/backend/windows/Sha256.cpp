// SHA-256 through the system's CNG provider. The algorithm provider is opened once per process;
// each thread keeps one reusable hash object, so that a stamp costs no object creation.
#include <windows.h>
#include <bcrypt.h>

#include "BackendCodecsInternal.h"

namespace xcad::backend {
namespace {

BCRYPT_ALG_HANDLE Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr,
                                    BCRYPT_HASH_REUSABLE_FLAG) < 0) {
      handle = nullptr;
    }
    return handle;
  }();
  return provider;
}

struct ThreadHash {
  BCRYPT_HASH_HANDLE handle = nullptr;
  ~ThreadHash() {
    if (handle != nullptr) BCryptDestroyHash(handle);
  }
};

BCRYPT_HASH_HANDLE HashForThisThread() {
  thread_local ThreadHash hash;
  if (hash.handle == nullptr && Provider() != nullptr) {
    if (BCryptCreateHash(Provider(), &hash.handle, nullptr, 0, nullptr, 0,
                         BCRYPT_HASH_REUSABLE_FLAG) < 0) {
      hash.handle = nullptr;
    }
  }
  return hash.handle;
}

}  // namespace

bool Sha256(const void* data, std::size_t length, unsigned char out[kSha256Size]) {
  BCRYPT_HASH_HANDLE hash = HashForThisThread();
  if (hash == nullptr) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // BCryptHashData takes 32-bit counts: feed large inputs in pieces.
  while (length > 0) {
    const ULONG piece = length > 0x40000000u ? 0x40000000u : static_cast<ULONG>(length);
    if (BCryptHashData(hash, const_cast<PUCHAR>(bytes), piece, 0) < 0) {
      unsigned char discard[kSha256Size];
      BCryptFinishHash(hash, discard, sizeof discard, 0);  // resets the reusable object
      return false;
    }
    bytes += piece;
    length -= piece;
  }
  return BCryptFinishHash(hash, out, static_cast<ULONG>(kSha256Size), 0) >= 0;
}

}  // namespace xcad::backend
