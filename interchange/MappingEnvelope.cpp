// The compressed envelope: "V<version>:<utf8 size>:" followed by the Base64 text of the
// compressed UTF-8 bytes of a JSON mapping text.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "CodecsInternal.h"
#include "MappingEnvelopeInternal.h"
#include "MappingJsonInternal.h"
#include "PlatformBackendInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNSysCompress.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingParser.h"
#include "XCADProcessSwitchesInternal.h"
#include "ZEBSysConverter.h"

namespace xcad::interchange {
namespace {

constexpr std::int64_t kLargestSize = std::numeric_limits<std::int32_t>::max();

// A line that says why the envelope could not be made or opened.
void Log(const char* message) {
  xcad::diagnostics::LogRefusal(VRNUnicodeString(message), VRNUnicodeString());
}

void Trace(const char* message) { XCADLogger::log(VRNUnicodeString(message), VRNUnicodeString()); }

void AppendNumber(std::uint64_t value, std::string& out) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void LogNumber(const char* prefix, std::uint64_t value) {
  if (!xcad::diagnostics::LogLinesWanted()) return;
  VRNUnicodeString number;
  number.BuildFromNum(static_cast<unsigned long long>(value), "%I64u");
  XCADLogger::log(VRNUnicodeString(prefix) + number, VRNUnicodeString());
}

// Frees a buffer that a platform converter allocated.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// "V<version>:<size>:" and the Base64 text of the `length` compressed bytes, written straight
// after the prefix.
std::string EnvelopeOf(int version, std::uint64_t size, const unsigned char* compressed,
                       std::size_t length) {
  std::string out;
  const std::size_t text_length = xcad::codecs::Base64Length(length);
  out.reserve(text_length + 32);
  xcad::backend::AdviseLargeBuffer(out.data(), out.capacity());
  AppendEnvelopePrefix(version, size, out);
  const std::size_t start = out.size();
  out.resize(start + text_length);
  xcad::codecs::EncodeBase64(compressed, length, out.data() + start);
  return out;
}

// Compresses `utf8` into `compressed`, logging the two size lines.
HRESULT CompressCore(std::string_view utf8, std::unique_ptr<unsigned char[]>& compressed,
                     std::uint32_t& compressed_length) {
  const std::size_t length = utf8.size();
  // Sizes are 32-bit counts for the compressor, and the reader takes at most a signed 32-bit
  // size: a longer text is not wrapped (the writer then returns it plain).
  if (length > static_cast<std::size_t>(kLargestSize)) {
    Log("COMPRESSION FAILED");
    return VRNZ_E_INSUFFICIENTBUFFER;
  }
  const std::uint32_t bound = VRNSysCompressBound(static_cast<std::uint32_t>(length));
  compressed.reset(new (std::nothrow) unsigned char[bound]);
  if (!compressed) {
    Log("COMPRESSION FAILED");
    return VRNZ_E_OUTOFMEMORY;
  }
  xcad::backend::AdviseLargeBuffer(compressed.get(), bound);
  compressed_length = bound;
  const HRESULT status =
      VRNSysCompress(reinterpret_cast<const unsigned char*>(utf8.data()),
                     static_cast<std::uint32_t>(length), compressed.get(), &compressed_length);
  if (FAILED(status)) {
    Log("COMPRESSION FAILED");
    return status;
  }
  LogNumber("UNCOMPRESSED SIZE IS: ", length);
  LogNumber("COMPRESSED SIZE IS: ", compressed_length);
  return status;
}

}  // namespace

bool ScanEnvelopePrefix(const char* text, std::size_t length, EnvelopeAnnouncement& found) {
  // `length` bounds the scan; a NUL ends it as well (neither a digit nor a colon).
  const auto at = [&](std::size_t i) { return i < length ? text[i] : '\0'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // Digits from `i` on as a number, saturated at `largest`; `i` moves past them.
  const auto number = [&](std::size_t& i, std::uint64_t largest) {
    std::uint64_t value = 0;
    for (; is_digit(at(i)); ++i) {
      const auto digit = static_cast<std::uint64_t>(at(i) - '0');
      value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
  };
  if (at(0) != 'V') return false;
  std::size_t i = 1;
  const std::uint64_t version = number(i, static_cast<std::uint64_t>(kLargestSize) + 1);
  if (i == 1 || at(i) != ':') return false;
  const std::size_t size_start = ++i;
  const std::uint64_t size = number(i, std::numeric_limits<std::uint64_t>::max());
  if (i == size_start || at(i) != ':') return false;
  found.version =
      version > static_cast<std::uint64_t>(kLargestSize) ? -1 : static_cast<int>(version);
  found.size = size;
  found.length = i + 1;
  return true;
}

bool MatchEnvelopePrefix(const char* text, EnvelopePrefix& prefix) {
  EnvelopeAnnouncement found;
  if (!ScanEnvelopePrefix(text, std::numeric_limits<std::size_t>::max(), found)) return false;
  prefix.length = found.length;
  prefix.size = found.size <= static_cast<std::uint64_t>(kLargestSize) ? found.size : 0;
  return true;
}

HRESULT CompressToBase64(std::string_view utf8, std::string& base64) {
  std::unique_ptr<unsigned char[]> compressed;
  std::uint32_t length = 0;
  HRESULT status = CompressCore(utf8, compressed, length);
  if (FAILED(status)) return status;
  char* text = nullptr;
  status = ZEBSysConverter::ConvertToBase64(compressed.get(), length, text);
  const std::unique_ptr<char, FreeDeleter> owned(text);
  if (SUCCEEDED(status)) base64.assign(text != nullptr ? text : "");
  return status;
}

HRESULT CompressToEnvelope(std::string_view utf8, int version, std::string& envelope) {
  std::unique_ptr<unsigned char[]> compressed;
  std::uint32_t length = 0;
  const HRESULT status = CompressCore(utf8, compressed, length);
  if (FAILED(status)) return status;
  envelope = EnvelopeOf(version, utf8.size(), compressed.get(), length);
  return status;
}

EnvelopeWriter::EnvelopeWriter(std::uint64_t bound) {
  if (bound > static_cast<std::uint64_t>(kLargestSize)) return;
  deflater_.emplace();
  if (!deflater_->Usable()) return;
  const std::uint32_t room = VRNSysCompressBound(static_cast<std::uint32_t>(bound));
  compressed_.reset(new (std::nothrow) unsigned char[room]);
  if (!compressed_) return;
  xcad::backend::AdviseLargeBuffer(compressed_.get(), room);
  deflater_->SetOutput(compressed_.get(), room);
}

bool EnvelopeWriter::Add(std::string_view piece) {
  return Usable() && SUCCEEDED(deflater_->Write(piece.data(), piece.size(), false));
}

HRESULT EnvelopeWriter::Finish(int version, std::uint64_t size, std::string& envelope) {
  if (!Usable()) return E_FAIL;
  const HRESULT status = deflater_->Write(nullptr, 0, true);
  if (FAILED(status)) return status;
  // Sizes are those of the whole text's way (see CompressCore).
  if (size > static_cast<std::uint64_t>(kLargestSize)) return VRNZ_E_INSUFFICIENTBUFFER;
  envelope = EnvelopeOf(version, size, compressed_.get(), deflater_->Written());
  return S_OK;
}

void AppendEnvelopePrefix(int version, std::uint64_t size, std::string& out) {
  out += 'V';
  if (version < 0) {
    out += '-';
    AppendNumber(static_cast<std::uint64_t>(-static_cast<std::int64_t>(version)), out);
  } else {
    AppendNumber(static_cast<std::uint64_t>(version), out);
  }
  out += ':';
  AppendNumber(size, out);
  out += ':';
}

std::uint64_t MaxTextBytes() {
  using xcad::system::SwitchId;
  const std::int64_t limit = xcad::system::Switch(SwitchId::kMaxTextBytes).number;
  if (xcad::system::ClaimIgnoredSwitchReport(SwitchId::kMaxTextBytes)) {
    XCADLogger::log(VRNUnicodeString(xcad::system::IgnoredSwitchLine(SwitchId::kMaxTextBytes)),
                    VRNUnicodeString());
  }
  return static_cast<std::uint64_t>(limit);
}

bool TextSizeAllowed(std::uint64_t size) {
  if (size <= MaxTextBytes()) return true;
  if (xcad::diagnostics::RefusalLinesWanted()) {
    std::string line = "MAPPING TEXT OF ";
    AppendNumber(size, line);
    line += " BYTES EXCEEDS THE LIMIT OF ";
    AppendNumber(MaxTextBytes(), line);
    line += " BYTES (XCAD_MAX_TEXT_BYTES)";
    xcad::diagnostics::LogRefusal(VRNUnicodeString(std::move(line)), VRNUnicodeString());
  }
  return false;
}

std::uint64_t InflateBound(std::uint64_t compressed) {
  // A deflate stream expands at most 1032 times (a 258-byte match in two bits).
  return compressed * 1032 + 4096;
}

void LogInflateFailure(HRESULT status) {
  Log("DECOMPRESSION");
  if (status == VRNZ_E_OUTOFMEMORY) Log("VRNZ_E_OUTOFMEMORY");
  if (status == VRNZ_E_INSUFFICIENTBUFFER) Log("VRNZ_E_INSUFFICIENTBUFFER");
  if (status == VRNZ_E_BADDATA) Log("VRNZ_E_BADDATA");
}

HRESULT EnvelopePayload::Decode(const char* payload, std::size_t length, std::uint64_t size) {
  // A size that no reader could hold, or more than the site allows, is refused before any
  // memory is taken for it.
  if (size > static_cast<std::uint64_t>(kLargestSize)) return E_FAIL;
  if (!TextSizeAllowed(size)) return E_FAIL;
  const std::size_t count = xcad::codecs::DecodedBase64Length(payload, length);
  if (count == xcad::codecs::kNotBase64) return E_INVALIDARG;
  if (count > std::numeric_limits<std::uint32_t>::max()) return E_FAIL;
  if (!bytes_.Allocate(count)) return E_OUTOFMEMORY;
  if (!xcad::codecs::DecodeBase64(payload, length, bytes_.data())) {
    bytes_.Release();
    return E_INVALIDARG;
  }
  count_ = count;
  // The announced size is the output size of an honest envelope; a damaged or hostile one may
  // announce far more than its payload can hold, so the text never exceeds what the payload
  // can inflate to.
  capacity_ = std::min<std::uint64_t>(size, InflateBound(count));
  return S_OK;
}

std::string EnvelopePayload::Base64() const {
  std::string text(xcad::codecs::Base64Length(count_), '\0');
  xcad::codecs::EncodeBase64(bytes(), count_, text.data());
  return text;
}

namespace {

constexpr std::size_t kPieceSize = kEnvelopePieceSize;

// The bytes inflated at a time for a text of at most `capacity` bytes: a short text takes a
// buffer of its own size.
std::size_t PieceSizeFor(std::uint64_t capacity) {
  return static_cast<std::size_t>(
      std::max<std::uint64_t>(1, std::min<std::uint64_t>(kPieceSize, capacity)));
}

// The length of the UTF-8 sequence that `lead` begins (0 when it begins none).
std::size_t SequenceLength(unsigned char lead) {
  return lead >= 0xC2 && lead <= 0xDF   ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

}  // namespace

EnvelopeStream::EnvelopeStream(const EnvelopePayload& payload, bool trace)
    : inflater_(payload.bytes(), payload.count(), payload.capacity()),
      piece_size_(PieceSizeFor(payload.capacity())) {
  if (trace) trace_.emplace();
}

bool EnvelopeStream::Start() {
  if (!buffer_.Allocate(piece_size_ + 1)) {
    status_ = VRNZ_E_OUTOFMEMORY;
    return false;
  }
  begin_ = cursor_ = end_ = reinterpret_cast<const char*>(buffer_.data());
  Next();
  return SUCCEEDED(status_);
}

void EnvelopeStream::Next() {
  if (piece_end_hook_ != nullptr) piece_end_hook_(piece_end_context_);
  origin_ += static_cast<std::uint64_t>(end_ - begin_);
  char* piece = reinterpret_cast<char*>(buffer_.data());
  std::size_t length = 0;
  if (SUCCEEDED(status_) && !inflater_.Finished()) {
    status_ = inflater_.Read(piece, piece_size_, length);
  }
  // The byte past the piece reads as the end of the text.
  piece[length] = '\0';
  cursor_ = begin_;
  end_ = begin_ + length;
  if (length != 0) {
    if (trace_) trace_->append(piece, length);
    Scan(piece, length);
  }
  if ((FAILED(status_) || inflater_.Finished()) && carried_length_ != 0 && !unreadable_ &&
      carried_[0] != '\\') {
    // A sequence cut short by the end of the text.
    unreadable_ = origin_ + length - carried_length_;
    carried_length_ = 0;
  }
}

void EnvelopeStream::Scan(const char* piece, std::size_t length) {
  if (unreadable_) return;
  const std::uint64_t start = origin_;
  std::size_t from = 0;
  if (carried_length_ != 0) {
    // The bytes carried from the last piece, judged with the first bytes of this one.
    char joined[8];
    const std::size_t carried = carried_length_;
    const std::size_t taken = std::min<std::size_t>(length, 3);
    std::memcpy(joined, carried_, carried);
    std::memcpy(joined + carried, piece, taken);
    carried_length_ = 0;
    const xcad::json::TextScan scan = xcad::json::ScanJsonText(joined, carried + taken);
    if (scan.unicode_escape) unicode_escape_ = true;
    if (scan.unreadable < carried) {
      // Not a sequence, or one that the rest of the text does not complete.
      unreadable_ = start - carried + scan.unreadable;
      return;
    }
    // A backslash carried is one byte of its own; a carried sequence ends in this piece.
    if (carried_[0] != '\\') {
      from = SequenceLength(static_cast<unsigned char>(carried_[0])) - carried;
    }
  }
  const xcad::json::TextScan scan = xcad::json::ScanJsonText(piece + from, length - from);
  if (scan.unicode_escape) unicode_escape_ = true;
  const std::size_t at = from + scan.unreadable;
  if (at == length) {
    if (piece[length - 1] == '\\') {
      carried_[0] = '\\';
      carried_length_ = 1;
    }
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece);
  if (bytes[at] != 0 && SequenceLength(bytes[at]) > length - at) {
    carried_length_ = length - at;
    std::memcpy(carried_, piece + at, carried_length_);
    return;
  }
  unreadable_ = start + at;
  unreadable_is_nul_ = bytes[at] == 0;
}

HRESULT EnvelopeStream::Finish() {
  while (SUCCEEDED(status_) && !inflater_.Finished()) {
    cursor_ = end_;
    Next();
  }
  if (FAILED(status_)) {
    LogInflateFailure(status_);
    return status_;
  }
  if (trace_ && xcad::diagnostics::LogLinesWanted()) {
    Trace("DECOMPRESSED STRING:");
    XCADLogger::log(VRNUnicodeString(std::string_view(*trace_)), VRNUnicodeString());
    trace_.reset();
  }
  return S_OK;
}

HRESULT ReadPieces(const EnvelopePayload& payload,
                   const std::function<bool(std::string_view)>& piece) {
  xcad::codecs::Inflater inflater(payload.bytes(), payload.count(), payload.capacity());
  const std::size_t piece_size = PieceSizeFor(payload.capacity());
  xcad::system::PageBuffer buffer;
  if (!buffer.Allocate(piece_size)) return E_OUTOFMEMORY;
  char* data = reinterpret_cast<char*>(buffer.data());
  while (!inflater.Finished()) {
    std::size_t length = 0;
    const HRESULT status = inflater.Read(data, piece_size, length);
    if (FAILED(status)) return status;
    if (length != 0 && !piece(std::string_view(data, length))) return S_OK;
  }
  return S_OK;
}

HRESULT InflateBase64(const char* payload, std::uint64_t size, std::string& out) {
  EnvelopePayload decoded;
  const HRESULT opened = decoded.Decode(payload, std::strlen(payload), size);
  if (FAILED(opened)) return opened;
  std::string buffer;
  const HRESULT sized =
      xcad::StatusBoundary([&] { buffer.resize(static_cast<std::size_t>(decoded.capacity())); });
  if (FAILED(sized)) {
    LogInflateFailure(VRNZ_E_OUTOFMEMORY);
    return VRNZ_E_OUTOFMEMORY;
  }
  xcad::codecs::Inflater inflater(decoded.bytes(), decoded.count(), decoded.capacity());
  std::size_t length = 0;
  while (!inflater.Finished()) {
    std::size_t written = 0;
    const HRESULT status = inflater.Read(buffer.data() + length,
                                         std::max<std::size_t>(buffer.size() - length, 1), written);
    if (FAILED(status)) {
      LogInflateFailure(status);
      return status;
    }
    length += written;
  }
  buffer.resize(length);
  out = std::move(buffer);
  return S_OK;
}

}  // namespace xcad::interchange

using namespace xcad::interchange;

HRESULT XCADMappingParser::CompressMT(const VRNUnicodeString& json, VRNUnicodeString& output,
                                      std::uint64_t& size) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::string base64;
    const HRESULT status = CompressToBase64(json.Utf8(), base64);
    if (FAILED(status)) return status;
    size = json.Utf8().size();
    output = VRNUnicodeString(std::move(base64));
    return status;
  });
}

HRESULT XCADMappingParser::CompressMTWithPrefix(const VRNUnicodeString& json,
                                                VRNUnicodeString& output) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::uint64_t size = 0;
    HRESULT status = CompressMT(json, output, size);
    if (FAILED(status)) return status;
    // The version of the text decides whether it may be wrapped and goes into the prefix.
    std::shared_ptr<xcad::json::Storage> document;
    status = xcad::json::Parse(std::string(json.Utf8()), document);
    if (FAILED(status)) return status;
    int version = -1;
    if (!ReadInt(document->document, "version", version)) return kJsonReadFailure;
    if (version < 7) {
      VRNUnicodeString number;
      number.BuildFromNum(version, "%d");
      xcad::diagnostics::LogRefusal(
          VRNUnicodeString(
              "MappingTable version does not support compression ( < 7 ) version is: ") +
              number,
          VRNUnicodeString());
      return E_FAIL;
    }
    std::string envelope;
    envelope.reserve(output.Utf8().size() + 32);
    AppendEnvelopePrefix(version, size, envelope);
    envelope += output.Utf8();
    output = VRNUnicodeString(std::move(envelope));
    if (xcad::diagnostics::LogLinesWanted()) {
      Trace("COMPRESSED STRING:");
      XCADLogger::log(output, VRNUnicodeString());
    }
    return S_OK;
  });
}

HRESULT XCADMappingParser::FormatMappingTable(const VRNUnicodeString& json,
                                              VRNUnicodeString& output) {
  return CompressMTWithPrefix(json, output);
}

HRESULT XCADMappingParser::DecompressMT(const VRNUnicodeString& payload, VRNUnicodeString& output,
                                        std::uint64_t size) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::string text;
    const HRESULT status = InflateBase64(payload.ConvertToChar(), size, text);
    if (FAILED(status)) return status;
    output = VRNUnicodeString(std::move(text));
    if (xcad::diagnostics::LogLinesWanted()) {
      Trace("DECOMPRESSED STRING:");
      XCADLogger::log(output, VRNUnicodeString());
    }
    return status;
  });
}

bool XCADMappingParser::IsEnvelope(std::string_view text, EnvelopeAnnouncement& announced) {
  return ScanEnvelopePrefix(text.data(), text.size(), announced);
}

bool XCADMappingParser::IsEnvelope(std::string_view text) {
  EnvelopeAnnouncement ignored;
  return ScanEnvelopePrefix(text.data(), text.size(), ignored);
}

std::uint64_t XCADMappingParser::GetSizeRemovePrefix(VRNUnicodeString& text) {
  EnvelopePrefix prefix;
  if (!MatchEnvelopePrefix(text.ConvertToChar(), prefix)) return 0;
  // The prefix is ASCII: its length in bytes is its length in characters.
  text.Utf8().erase(0, prefix.length);
  return prefix.size;
}

HRESULT XCADMappingParser::TryDecompressMT(VRNUnicodeString& text) {
  const std::uint64_t size = GetSizeRemovePrefix(text);
  if (size == 0) return E_FAIL;
  VRNUnicodeString output;
  const HRESULT status = DecompressMT(text, output, size);
  if (SUCCEEDED(status)) text = std::move(output);
  return status;
}
