/*
 * Checks SHA-256 digests against known values, the handling of null and invalid arguments, and
 * calls from several threads at once. HexDigest turns a digest, or a failure status, into text, so
 * the known-value and threading tests can compare plain strings. The argument tests call the
 * function directly to see the status and both outputs.
 */
#include "ZEBSysHash_Digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Digest of `text` as lower-case hexadecimal, or the failure status as text.
std::string HexDigest(const std::string& text) {
  // The function allocates the digest and the caller releases it with std::free; a failure returns
  // early with nothing to free.
  unsigned char* digest = nullptr;
  std::uint32_t size = 0;
  const HRESULT status = ZEBSysHash_Digest(ZEBSysHash_SHA256, text.data(),
                                           static_cast<std::uint32_t>(text.size()), &digest, &size);
  if (FAILED(status)) return "failed " + std::to_string(status);
  std::string hex;
  for (std::uint32_t i = 0; i < size; ++i) {
    // Two hexadecimal digits and the closing NUL.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  std::free(digest);
  return hex;
}

TEST(DigestTest, Sha256KnownVectors) {
  struct Case {
    std::string text;
    const char* hex;
  };
  // The 56-character text forces a second block: with one padding byte and the eight-byte length
  // it needs 65 bytes, and a block holds 64.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexDigest(c.text), c.hex) << "length " << c.text.size();
  }
}

TEST(DigestTest, EmptyInputMayBeNull) {
  unsigned char* digest = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(ZEBSysHash_Digest(ZEBSysHash_SHA256, nullptr, 0, &digest, &size), S_OK);
  ASSERT_EQ(size, 32u);
  EXPECT_EQ(digest[0], 0xe3);
  std::free(digest);
}

TEST(DigestTest, RefusesBadArguments) {
  unsigned char byte = 'x';
  // The outputs start non-null and non-zero, so the checks can tell that a refusal clears them.
  unsigned char* digest = reinterpret_cast<unsigned char*>(&byte);
  std::uint32_t size = 99;
  EXPECT_EQ(ZEBSysHash_Digest(1, &byte, 1, &digest, &size), E_INVALIDARG);
  EXPECT_EQ(digest, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(ZEBSysHash_Digest(-1, &byte, 1, &digest, &size), E_INVALIDARG);
  EXPECT_EQ(ZEBSysHash_Digest(ZEBSysHash_SHA256, nullptr, 1, &digest, &size), E_POINTER);
  EXPECT_EQ(digest, nullptr);
  EXPECT_EQ(ZEBSysHash_Digest(ZEBSysHash_SHA256, &byte, 1, nullptr, &size), E_POINTER);
  EXPECT_EQ(ZEBSysHash_Digest(ZEBSysHash_SHA256, &byte, 1, &digest, nullptr), E_POINTER);
}

// Each thread keeps its own digest context; many threads hashing different texts at once must
// each get the digest a single thread computes.
TEST(DigestTest, ConcurrentCallsAgreeWithSequentialOnes) {
  constexpr int kTexts = 64;
  std::vector<std::string> texts;
  std::vector<std::string> expected;
  for (int i = 0; i < kTexts; ++i) {
    // The lengths vary, with 37 letters for i = 1 and 33 for i = 9, and the index at the end keeps
    // the texts distinct.
    texts.push_back(std::string(static_cast<std::size_t>(i * 37 % 300), 'a' + i % 26) +
                    std::to_string(i));
    expected.push_back(HexDigest(texts.back()));
  }
  constexpr int kThreads = 8;
  std::vector<std::vector<std::string>> results(kThreads);
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t) {
    pool.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        // Threads start 13 texts apart and step by 7, which shares no factor with 64, so each
        // thread meets every text within 64 rounds.
        const int i = (round * 7 + t * 13) % kTexts;
        if (HexDigest(texts[i]) != expected[i]) {
          results[t].push_back("mismatch at text " + std::to_string(i));
        }
      }
    });
  }
  for (auto& thread : pool) thread.join();
  // The message is evaluated only when the check fails, so front() isn't called on an empty list.
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(results[t].empty()) << results[t].front();
}

}  // namespace
