// SHA-256 on OpenSSL's libcrypto. The algorithm is fetched from the provider once per process
// and each thread keeps one digest context that it re-initializes for every message: stamps are
// digests of many short texts, where setting up a fresh context per call costs more than the
// hashing itself.
#include <openssl/evp.h>

#include <memory>

#include "BackendCodecsInternal.h"

namespace xcad::backend {
namespace {

struct MdDeleter {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// The fetched algorithm, or null when the provider does not offer it.
const EVP_MD* Sha256Algorithm() {
  static const std::unique_ptr<EVP_MD, MdDeleter> md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
  return md.get();
}

// This thread's digest context, created on first use; null when it cannot be allocated.
EVP_MD_CTX* ThreadContext() {
  thread_local std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  return ctx.get();
}

}  // namespace

bool Sha256(const void* data, std::size_t length, unsigned char out[kSha256Size]) {
  const EVP_MD* md = Sha256Algorithm();
  EVP_MD_CTX* ctx = ThreadContext();
  if (md == nullptr || ctx == nullptr) return false;
  static const unsigned char kNothing = 0;
  if (data == nullptr) data = &kNothing;  // only when length is 0
  unsigned int size = 0;
  if (EVP_DigestInit_ex2(ctx, md, nullptr) != 1 || EVP_DigestUpdate(ctx, data, length) != 1 ||
      EVP_DigestFinal_ex(ctx, out, &size) != 1 || size != kSha256Size) {
    return false;
  }
  return true;
}

}  // namespace xcad::backend
