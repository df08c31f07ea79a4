#include "MappingInput.h"

#include <climits>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#include "VRNBaseUnknown.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace xcadmap {
namespace {

// Version the table holds while the reader has not set one: no text can carry it as a
// supported version, so it tells "no version was read" apart from any version read.
constexpr int kNoVersionRead = INT_MIN;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// First character that is not white space, or NUL.
char FirstSignificant(const std::string& text) {
  for (char c : text) {
    if (!IsSpace(c)) return c;
  }
  return '\0';
}

}  // namespace

void TrimTrailingSpace(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsSpace(text[end - 1])) --end;
  text.resize(end);
}

bool HasEnvelopePrefix(const std::string& text) {
  std::size_t at = 0;
  if (text.empty() || text[0] != 'V') return false;
  ++at;
  for (int field = 0; field < 2; ++field) {
    const std::size_t digits = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == digits || at >= text.size() || text[at] != ':') return false;
    ++at;
  }
  return true;
}

std::string StatusText(HRESULT status) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(status));
  std::string text = hex;
  const char* name = nullptr;
  switch (status) {
    case E_FAIL:
      name = "E_FAIL";
      break;
    case E_INVALIDARG:
      name = "E_INVALIDARG";
      break;
    case E_OUTOFMEMORY:
      name = "E_OUTOFMEMORY";
      break;
    case E_POINTER:
      name = "E_POINTER";
      break;
    case VRNZ_E_OUTOFMEMORY:
      name = "VRNZ_E_OUTOFMEMORY";
      break;
    case VRNZ_E_INSUFFICIENTBUFFER:
      name = "VRNZ_E_INSUFFICIENTBUFFER";
      break;
    case VRNZ_E_BADDATA:
      name = "VRNZ_E_BADDATA";
      break;
    default:
      break;
  }
  if (name != nullptr) {
    text += " (";
    text += name;
    text += ')';
  }
  return text;
}

LoadResult LoadMappingText(std::string&& bytes, XCADMappingTable& table) {
  LoadResult result;
  try {
    VRNUnicodeString text(std::move(bytes));
    bytes = std::string();
    result.envelope = HasEnvelopePrefix(text.Utf8());
    HRESULT envelope_status = S_OK;
    if (result.envelope) {
      // Opening the envelope here is what the reader would do first; the reader then sees a
      // plain text and leaves it alone.
      envelope_status = XCADMappingParser::TryDecompressMT(text);
      if (SUCCEEDED(envelope_status) && HasEnvelopePrefix(text.Utf8())) {
        // An envelope inside an envelope: the reader opens one level only, and its JSON load
        // refuses what remains.
        result.status = E_FAIL;
        result.reason = "not a mapping text (the envelope holds another envelope, not JSON)";
        return result;
      }
    }
    const char first = FirstSignificant(text.Utf8());
    XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
    if (content != nullptr) content->SetVersion(kNoVersionRead);
    VRNBaseUnknown owner;
    result.status = XCADMappingParser::TranslateToMappingTable(std::move(text), owner, table);
    if (result.ok()) return result;
    const int version = content != nullptr ? content->GetVersion() : kNoVersionRead;
    if (FAILED(envelope_status)) {
      result.reason = "damaged envelope (" + StatusText(envelope_status) + ")";
    } else if (first != '{') {
      result.reason = "not a mapping text (not a JSON object)";
    } else if (version == kNoVersionRead) {
      result.reason = "not a mapping text (no JSON object with an integer \"version\")";
    } else if (version < 6 || version > 12) {
      result.reason =
          "unsupported format version " + std::to_string(version) + " (versions 6 to 12 are read)";
    } else {
      // The reader adds references one by one and keeps those read before a refusal: their
      // count tells where it stopped, also for refusals that it does not log (duplicates).
      const std::size_t read = table.GetReferences().size();
      result.reason = "not a valid mapping table of version " + std::to_string(version) +
                      " (the reader stopped after " + std::to_string(read) +
                      (read == 1 ? " reference)" : " references)");
      result.content_refused = true;
    }
  } catch (const std::bad_alloc&) {
    result.status = E_OUTOFMEMORY;
    result.reason = "not enough memory to read the text";
  } catch (const std::exception& error) {
    result.status = E_FAIL;
    result.reason = std::string("the text could not be read (") + error.what() + ")";
  }
  return result;
}

}  // namespace xcadmap
