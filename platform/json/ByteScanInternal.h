// Sixteen bytes of a text tested at once, for the scans that pass long runs of plain bytes:
// the reader's check of a whole text before it is parsed and its copy of the plain part of a
// string. SSE2 is part of every x86-64 processor, the one architecture of both hosts. Each test
// gives one bit per byte, in memory order (bit 0 for the first byte).
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace xcad::json {

/// Which backslashes a scan of a text marks besides its bytes that are not ASCII or are NUL.
enum class Backslashes : std::uint8_t {
  kAll,      // every backslash
  kBeforeU,  // a backslash followed by "u" (the byte after the 16 is read too)
  kNone,
};

/// The bytes of the 16 at `at` that are not ASCII or are NUL, and the backslashes asked for,
/// as a vector whose marked bytes have their high bit set.
inline __m128i MarkedBytes(const char* at, Backslashes backslashes) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // A byte of 0x80 or more has its high bit set already.
  __m128i marked = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
  if (backslashes != Backslashes::kNone) {
    __m128i slashes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    if (backslashes == Backslashes::kBeforeU) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
      slashes = _mm_and_si128(slashes, _mm_cmpeq_epi8(next, _mm_set1_epi8('u')));
    }
    marked = _mm_or_si128(marked, slashes);
  }
  return marked;
}

/// The marked bytes of the 16 at `at` (MarkedBytes), one bit each.
inline unsigned TextMarks(const char* at, Backslashes backslashes) {
  return static_cast<unsigned>(_mm_movemask_epi8(MarkedBytes(at, backslashes)));
}

/// Whether any of the 64 bytes at `at` is marked (MarkedBytes): one test for the four vectors.
inline bool AnyTextMark64(const char* at, Backslashes backslashes) {
  const __m128i marked = _mm_or_si128(
      _mm_or_si128(MarkedBytes(at, backslashes), MarkedBytes(at + 16, backslashes)),
      _mm_or_si128(MarkedBytes(at + 32, backslashes), MarkedBytes(at + 48, backslashes)));
  return _mm_movemask_epi8(marked) != 0;
}

/// The bytes of the 16 at `at` that end the plain part of a JSON string: a quotation mark, a
/// backslash or a control character (below 0x20).
inline unsigned StringStopBytes(const void* at) {
  const __m128i bytes = _mm_loadu_si128(static_cast<const __m128i*>(at));
  const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  const __m128i quotes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  const __m128i backslashes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(controls, _mm_or_si128(quotes, backslashes))));
}

}  // namespace xcad::json
