// The compressed envelope of mapping texts, on plain byte strings: shared by the parser's
// envelope operations, its writer and its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

/// Appends "V<version>:<size>:" to `out`.
void AppendEnvelopePrefix(int version, std::uint64_t size, std::string& out);

/// Decodes the Base64 text `payload` (NUL-terminated) and inflates it into `out`, which
/// receives the UTF-8 bytes. `size` is the announced size; a size above MaxTextBytes() is
/// refused with E_FAIL before anything is decoded. Logs as the envelope's opening does,
/// except the "DECOMPRESSED STRING:" lines, which the caller writes.
HRESULT InflateBase64(const char* payload, std::uint64_t size, std::string& out);

/// The largest mapping text, in UTF-8 bytes, that the library inflates or loads: the value of
/// "XCAD_MAX_TEXT_BYTES" (read once; 1 to 2147483647), else 2147483647.
std::uint64_t MaxTextBytes();

/// True when a text of `size` bytes may be inflated or loaded; otherwise logs one line that
/// names the size and the limit, and answers false.
bool TextSizeAllowed(std::uint64_t size);

/// The largest output a deflate stream of `compressed` bytes can inflate to, with slack.
std::uint64_t InflateBound(std::uint64_t compressed);

}  // namespace xcad::interchange
