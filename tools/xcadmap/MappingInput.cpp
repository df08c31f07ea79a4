/*
 * Turns the bytes of a mapping text into a table and a record of how the reading went.
 * LoadMappingText gives the bytes to the library's parser, copies the parser's report into the
 * result, and turns standard exceptions into a failed status with a sentence. The two functions
 * that word a status share one fallback, the hexadecimal number, for a status without a name.
 */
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
#include "XCADStatusNames.h"

namespace xcadmap {
namespace {

std::string Hex(HRESULT status) {
  char hex[16];
  // The cast keeps the bit pattern of the signed HRESULT, so E_FAIL prints as 0x80004005: ten
  // characters and the null, within the 16.
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(status));
  return hex;
}

}  // namespace

std::string StatusText(HRESULT status) {
  const std::string name = XCADStatusName(status);
  return name.empty() ? Hex(status) : Hex(status) + " (" + name + ")";
}

std::string StatusName(HRESULT status) {
  const std::string name = XCADStatusName(status);
  return name.empty() ? Hex(status) : name;
}

LoadResult LoadMappingText(std::string&& bytes, XCADMappingTable& table) {
  LoadResult result;
  try {
    VRNUnicodeString text(std::move(bytes));
    // Leaves the caller's string empty whatever the move left in it, so that it holds no second
    // copy of the text during parsing.
    bytes = std::string();
    XCADMappingReadReport report;
    result.status = XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(),
                                                               table, report);
    result.kind = XCADMappingReadCauseName(report.cause);
    result.envelope = report.enveloped;
    result.version = report.version;
    result.references = report.references;
    result.instances = report.instances;
    // The fields above are set for success and refusal alike; the reason, identifier and position
    // below only for a refusal.
    if (result.ok()) return result;
    result.reason = report.reason.Utf8();
    if (result.reason.empty()) {
      // No reason given: what the status itself means, as the library words it.
      const std::string sentence = XCADStatusSentence(result.status);
      result.reason =
          "The library refused the text" + (sentence.empty() ? "" : ": " + sentence) + ".";
    }
    result.xcad_id = report.xcadId.Utf8();
    result.line = report.line;
    result.column = report.column;
  } catch (const std::bad_alloc&) {
    // Replaces any status already stored. This handler must stand before the next one, because
    // bad_alloc derives from std::exception.
    result.status = E_OUTOFMEMORY;
    result.reason = "There is not enough memory to read the text.";
  } catch (const std::exception& error) {
    result.status = E_FAIL;
    result.reason = std::string("The text could not be read (") + error.what() + ").";
  }
  return result;
}

}  // namespace xcadmap
