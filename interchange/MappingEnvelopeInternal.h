// The compressed envelope of mapping texts, on plain byte strings: shared by the parser's
// envelope operations, its writer and its reader.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/rapidjson.h>

#include "ByteScanInternal.h"
#include "DeflaterInternal.h"
#include "InflaterInternal.h"
#include "PageMemoryInternal.h"
#include "VRNStatus.h"
#include "XCADMappingParser.h"

namespace xcad::interchange {

using EnvelopeAnnouncement = XCADMappingParser::EnvelopeAnnouncement;

/// Where an envelope prefix "V<digits>:<digits>:" stands at the start of a narrow text.
struct EnvelopePrefix {
  /// Bytes of the prefix, both colons included.
  std::size_t length = 0;
  /// The announced size; 0 when the digits do not fit a signed 32-bit integer.
  std::uint64_t size = 0;
};

/// True when `text` (NUL-terminated) begins with an envelope prefix; fills `prefix`.
bool MatchEnvelopePrefix(const char* text, EnvelopePrefix& prefix);

/// The one scan of an envelope prefix, behind MatchEnvelopePrefix and
/// XCADMappingParser::IsEnvelope: true when the first `length` bytes of `text` (a NUL ends them
/// sooner) begin with "V<digits>:<digits>:"; fills `found` with what the prefix announces.
bool ScanEnvelopePrefix(const char* text, std::size_t length, EnvelopeAnnouncement& found);

/// Compresses `utf8` and encodes it in Base64 into `base64`, logging the two size lines.
/// Returns the compressor's or the converter's status; `base64` is unchanged on failure.
HRESULT CompressToBase64(std::string_view utf8, std::string& base64);

/// Compresses `utf8` into a whole envelope of the given version in `envelope`, logging the two
/// size lines. Returns the compressor's or the converter's status; `envelope` is unchanged on
/// failure.
HRESULT CompressToEnvelope(std::string_view utf8, int version, std::string& envelope);

/// The envelope of a text written piece by piece: each piece is compressed as it comes, so
/// that the text is never held whole. The envelope is the one CompressToEnvelope makes of the
/// whole text (a stream of the same level).
class EnvelopeWriter {
 public:
  /// For a text of at most `bound` bytes (room for its stream is taken up front).
  explicit EnvelopeWriter(std::uint64_t bound);
  EnvelopeWriter(const EnvelopeWriter&) = delete;
  EnvelopeWriter& operator=(const EnvelopeWriter&) = delete;

  /// False when the text cannot be compressed piece by piece here (the host streams no such
  /// level, the bound is past what an envelope holds, or memory runs short): the caller then
  /// holds the text whole and calls CompressToEnvelope, which says why it fails if it does.
  bool Usable() const { return compressed_ != nullptr; }
  /// The next piece of the text; false once the envelope cannot be made.
  bool Add(std::string_view piece);
  /// Ends the text, of `size` bytes in all: S_OK with the envelope of `version` in `envelope`;
  /// otherwise a failure and `envelope` unchanged (the caller then goes the whole text's way).
  /// It is made only where the text is not logged, so it logs no size lines.
  HRESULT Finish(int version, std::uint64_t size, std::string& envelope);

 private:
  std::optional<xcad::codecs::Deflater> deflater_;
  std::unique_ptr<unsigned char[]> compressed_;
};

/// Appends "V<version>:<size>:" to `out`.
void AppendEnvelopePrefix(int version, std::uint64_t size, std::string& out);

/// Decodes the Base64 text `payload` (NUL-terminated) and inflates it into `out`, which
/// receives the UTF-8 bytes. `size` is the announced size; a size above MaxTextBytes() is
/// refused with E_FAIL before anything is decoded. Logs as the envelope's opening does,
/// except the "DECOMPRESSED STRING:" lines, which the caller writes.
HRESULT InflateBase64(const char* payload, std::uint64_t size, std::string& out);

/// The compressed bytes of an envelope's payload, decoded into system pages (they are the
/// largest buffer of an envelope's read), and the most that its JSON text may hold.
class EnvelopePayload {
 public:
  /// Decodes the Base64 text of `length` characters at `payload`, of an envelope that announces
  /// `size` bytes: S_OK; E_FAIL for a size that no reader could hold or more than the site
  /// allows (refused before anything is decoded, with the one line of the limit), E_INVALIDARG
  /// for a text that is not Base64, E_OUTOFMEMORY.
  HRESULT Decode(const char* payload, std::size_t length, std::uint64_t size);

  const unsigned char* bytes() const { return bytes_.data(); }
  std::size_t count() const { return count_; }
  /// The most the JSON text may hold: the announced size, or less when the payload cannot
  /// inflate to that much.
  std::uint64_t capacity() const { return capacity_; }
  /// The Base64 text that was decoded (Decode takes only canonical Base64, so it is the same).
  std::string Base64() const;

 private:
  xcad::system::PageBuffer bytes_;
  std::size_t count_ = 0;
  std::uint64_t capacity_ = 0;
};

/// Bytes of an envelope's text inflated at a time: small enough to stay in the processor's
/// caches while the parser reads them, large enough for the inflater to run at its full speed
/// (it keeps the stream's window apart from the output when the output comes in small pieces).
inline constexpr std::size_t kEnvelopePieceSize = 256 * 1024;

/// Logs the lines of an envelope whose payload did not inflate with `status`.
void LogInflateFailure(HRESULT status);

/// The JSON text of an opened envelope as a RapidJSON input stream (read only), inflated piece
/// by piece into one reused buffer so that the text is never held whole, and checked as it
/// comes for what makes a text unreadable, as xcad::json::ScanJsonText checks a whole text
/// (a sequence cut by the end of a piece is judged with the bytes that follow it).
class EnvelopeStream {
 public:
  using Ch = char;

  /// Over `payload`, which must outlive the stream. With `trace`, the text is also kept for the
  /// "DECOMPRESSED STRING:" lines, which Finish logs.
  EnvelopeStream(const EnvelopePayload& payload, bool trace);
  EnvelopeStream(const EnvelopeStream&) = delete;
  EnvelopeStream& operator=(const EnvelopeStream&) = delete;

  /// Reads the first piece; false when the envelope does not open (see Finish).
  bool Start();

  // The input stream. The text ends at its end, or where the inflate fails; a NUL byte reads
  // as the end too, as in a NUL-terminated text.
  RAPIDJSON_FORCEINLINE Ch Peek() {
    if (cursor_ == end_) Next();
    return *cursor_;
  }
  RAPIDJSON_FORCEINLINE Ch Take() {
    if (cursor_ == end_) {
      Next();
      if (cursor_ == end_) return '\0';
    }
    return *cursor_++;
  }
  std::size_t Tell() const { return static_cast<std::size_t>(origin_ + (cursor_ - begin_)); }
  /// Passes the white space from the parser's place on, across pieces.
  RAPIDJSON_FORCEINLINE void SkipWhitespace() {
    // Texts written compactly have no white space: one test for a byte that cannot be any.
    if (cursor_ != end_ && static_cast<unsigned char>(*cursor_) > ' ') return;
    for (;;) {
      while (cursor_ != end_ &&
             (*cursor_ == ' ' || *cursor_ == '\n' || *cursor_ == '\r' || *cursor_ == '\t')) {
        ++cursor_;
      }
      if (cursor_ != end_) return;
      Next();
      if (cursor_ == end_) return;
    }
  }
  /// Passes the bytes from the parser's place up to the first quote, backslash or control
  /// character, or to the end of the piece, and returns them: the plain part of a string,
  /// copied at once.
  std::string_view TakePlainRun() { return Taken(PlainRunEnd()); }
  /// When the string whose content starts at the parser's place ends in this piece and holds
  /// no escape or control character, passes it and its closing quote and gives its content in
  /// `run`: the parser hands it over from the piece without copying it. Otherwise passes its
  /// plain part (as TakePlainRun), gives it in `run` and returns false.
  bool TakeWholeString(std::string_view& run) {
    const char* at = PlainRunEnd();
    run = Taken(at);
    if (at == end_ || *at != '"') return false;
    ++cursor_;
    return true;
  }
  // The output half of the concept, which a parse that is not in place never calls.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

  /// Inflates what is left of the text, unparsed, to its end: S_OK when the envelope opened
  /// whole, else the inflate's status, with the lines that the opening of the envelope logs.
  HRESULT Finish();

  /// Whether `text` points into the piece the parser reads now: such a view ends when the next
  /// piece replaces it, and `hook(context)` (SetPieceEndHook) runs just before that.
  bool InPiece(const char* text) const {
    return std::less_equal<const char*>()(begin_, text) && std::less<const char*>()(text, end_);
  }
  void SetPieceEndHook(void (*hook)(void*), void* context) {
    piece_end_hook_ = hook;
    piece_end_context_ = context;
  }

  /// Where the parser is: `*Cursor() - Buffer() + *Origin()` is the offset of the next byte.
  const char* const* Cursor() const { return &cursor_; }
  const char* Buffer() const { return begin_; }
  const std::uint64_t* Origin() const { return &origin_; }
  /// Bytes inflated so far (the size of the text once Finish has succeeded).
  std::uint64_t Size() const { return inflater_.Produced(); }
  /// The offset of the first NUL byte or byte that does not start a valid UTF-8 sequence
  /// among the bytes inflated so far, if there is one.
  std::optional<std::uint64_t> Unreadable() const { return unreadable_; }
  /// Whether that byte is a NUL byte.
  bool UnreadableIsNul() const { return unreadable_is_nul_; }
  /// Whether a backslash followed by "u" stands before it (only a \u escape can decode to a
  /// lone surrogate); the flag is current while the parse runs.
  const bool* UnicodeEscape() const { return &unicode_escape_; }

 private:
  // The next piece of the text: at its end, the buffer is empty.
  void Next();
  // The first quote, backslash or control character from the parser's place on, or the end of
  // the piece.
  const char* PlainRunEnd() const {
    const char* at = cursor_;
    while (end_ - at >= 16) {
      const unsigned stops = xcad::json::StringStopBytes(at);
      if (stops != 0) return at + std::countr_zero(stops);
      at += 16;
    }
    while (at != end_ && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20) {
      ++at;
    }
    return at;
  }
  // Passes the bytes from the parser's place up to `at`, and returns them.
  std::string_view Taken(const char* at) {
    const std::string_view run(cursor_, static_cast<std::size_t>(at - cursor_));
    cursor_ = at;
    return run;
  }
  void Scan(const char* piece, std::size_t length);

  xcad::codecs::Inflater inflater_;
  // Bytes inflated at a time: kEnvelopePieceSize, or the most a short text can hold.
  std::size_t piece_size_;
  xcad::system::PageBuffer buffer_;
  const char* begin_ = nullptr;
  const char* cursor_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t origin_ = 0;
  HRESULT status_ = S_OK;
  std::optional<std::string> trace_;
  std::optional<std::uint64_t> unreadable_;
  bool unreadable_is_nul_ = false;
  bool unicode_escape_ = false;
  // The bytes at the end of the last piece that the scan judges with the next one: a UTF-8
  // sequence cut short, or a backslash.
  char carried_[4] = {};
  std::size_t carried_length_ = 0;
  void (*piece_end_hook_)(void*) = nullptr;
  void* piece_end_context_ = nullptr;
};

/// Inflates the JSON text of `payload` again from its start, giving each piece to `piece`
/// until it answers false: for the places of a refusal, which need the text around them.
HRESULT ReadPieces(const EnvelopePayload& payload,
                   const std::function<bool(std::string_view)>& piece);

/// The largest mapping text, in UTF-8 bytes, that the library inflates or loads: the value of
/// "XCAD_MAX_TEXT_BYTES" (read once; 1 to 2147483647), else 2147483647.
std::uint64_t MaxTextBytes();

/// True when a text of `size` bytes may be inflated or loaded; otherwise logs one line that
/// names the size and the limit, and answers false.
bool TextSizeAllowed(std::uint64_t size);

/// The largest output a deflate stream of `compressed` bytes can inflate to, with slack.
std::uint64_t InflateBound(std::uint64_t compressed);

}  // namespace xcad::interchange
