#include "MappingInput.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#include "VRNBaseUnknown.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* KnownStatusName(HRESULT status) {
  switch (status) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_FAIL:
      return "E_FAIL";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
    case E_POINTER:
      return "E_POINTER";
    case VRNZ_E_OUTOFMEMORY:
      return "VRNZ_E_OUTOFMEMORY";
    case VRNZ_E_INSUFFICIENTBUFFER:
      return "VRNZ_E_INSUFFICIENTBUFFER";
    case VRNZ_E_BADDATA:
      return "VRNZ_E_BADDATA";
    default:
      return nullptr;
  }
}

std::string Hex(HRESULT status) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(status));
  return hex;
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

bool AnnouncedSize(const std::string& text, std::uint64_t& size) {
  if (!HasEnvelopePrefix(text)) return false;
  std::size_t at = text.find(':') + 1;
  std::uint64_t number = 0;
  for (; IsDigit(text[at]); ++at) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    if (number > (UINT64_MAX - digit) / 10) return false;
    number = number * 10 + digit;
  }
  size = number;
  return true;
}

std::string StatusText(HRESULT status) {
  const char* name = KnownStatusName(status);
  return name != nullptr ? Hex(status) + " (" + name + ")" : Hex(status);
}

std::string StatusName(HRESULT status) {
  const char* name = KnownStatusName(status);
  return name != nullptr ? name : Hex(status);
}

LoadResult LoadMappingText(std::string&& bytes, XCADMappingTable& table) {
  LoadResult result;
  try {
    VRNUnicodeString text(std::move(bytes));
    bytes = std::string();
    XCADMappingReadReport report;
    result.status = XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(),
                                                               table, report);
    result.kind = XCADMappingReadCauseName(report.cause);
    result.envelope = report.enveloped;
    result.version = report.version;
    result.references = report.references;
    result.instances = report.instances;
    if (result.ok()) return result;
    result.reason = report.reason.Utf8();
    if (result.reason.empty()) result.reason = "the library refused the text";
    result.xcad_id = report.xcadId.Utf8();
    result.line = report.line;
    result.column = report.column;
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
