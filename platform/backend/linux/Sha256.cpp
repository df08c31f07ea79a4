// SHA-256 on OpenSSL's libcrypto. The algorithm is fetched from the provider once per process,
// and each thread keeps a context initialized once for it plus a working context: every message
// starts by copying the initialized state into the working context. Stamps are digests of many
// short texts, where the fetch and the context setup of a one-shot call cost more than hashing
// the text; copying an initialized state is also cheaper than initializing the context again.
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
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// The fetched algorithm, or null when the provider does not offer it.
const EVP_MD* Sha256Algorithm() {
  static const std::unique_ptr<EVP_MD, MdDeleter> md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
  return md.get();
}

// One thread's contexts: `initial` holds the state before any byte, `work` the message being
// hashed.
struct ThreadContexts {
  MdCtxPtr initial;
  MdCtxPtr work;

  ThreadContexts() {
    const EVP_MD* md = Sha256Algorithm();
    MdCtxPtr fresh(EVP_MD_CTX_new());
    work.reset(EVP_MD_CTX_new());
    if (md != nullptr && fresh && work && EVP_DigestInit_ex2(fresh.get(), md, nullptr) == 1) {
      initial = std::move(fresh);
    }
  }
  bool Ready() const { return initial && work; }
};

}  // namespace

bool Sha256(const void* data, std::size_t length, unsigned char out[kSha256Size]) {
  thread_local ThreadContexts contexts;
  if (!contexts.Ready()) return false;
  static const unsigned char kNothing = 0;
  if (data == nullptr) data = &kNothing;  // only when length is 0
  EVP_MD_CTX* ctx = contexts.work.get();
  unsigned int size = 0;
  return EVP_MD_CTX_copy_ex(ctx, contexts.initial.get()) == 1 &&
         EVP_DigestUpdate(ctx, data, length) == 1 && EVP_DigestFinal_ex(ctx, out, &size) == 1 &&
         size == kSha256Size;
}

}  // namespace xcad::backend
