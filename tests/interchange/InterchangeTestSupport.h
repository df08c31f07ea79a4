// Helpers of the interchange tests: the parser's private operations, log capture and small
// table builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VRNBaseUnknown.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

class VRNOmxJsonObject;

/// Reaches the parser's private operations (the class names it as a friend).
class XCADMappingParserTestPeer {
 public:
  static HRESULT CompressMTWithPrefix(const VRNUnicodeString& json, VRNUnicodeString& output) {
    return XCADMappingParser::CompressMTWithPrefix(json, output);
  }
  static HRESULT CompressMT(const VRNUnicodeString& json, VRNUnicodeString& output,
                            std::uint64_t& size) {
    return XCADMappingParser::CompressMT(json, output, size);
  }
  static HRESULT DecompressMT(const VRNUnicodeString& payload, VRNUnicodeString& output,
                              std::uint64_t size) {
    return XCADMappingParser::DecompressMT(payload, output, size);
  }
  static std::uint64_t GetSizeRemovePrefix(VRNUnicodeString& text) {
    return XCADMappingParser::GetSizeRemovePrefix(text);
  }
  static bool GotAllMandatoryAttrs(const XCADMappingParser::MandatoryRecord& record) {
    return XCADMappingParser::GotAllMandatoryAttrs(record);
  }
  static HRESULT ParseMappingTable(const VRNOmxJsonObject& document, XCADMappingTable& table) {
    return XCADMappingParser::ParseMappingTable(document, table);
  }
  static HRESULT ParseInstV11(const VRNOmxJsonObject& node, XCADMappingReference& reference) {
    return XCADMappingParser::ParseInstV11(node, reference);
  }
  static HRESULT ParseRefInstV6(const VRNOmxJsonObject& node, XCADMappingReference& reference) {
    return XCADMappingParser::ParseRefInstV6(node, reference);
  }
  static HRESULT ParseRefV7(const VRNOmxJsonObject& document, XCADMappingTable& table) {
    return XCADMappingParser::ParseRefV7(document, table);
  }
  static int GetStamp(const VRNOmxJsonObject& node, VRNUnicodeString& stamp) {
    return XCADMappingParser::GetStamp(node, stamp);
  }
};

namespace xcad::test {

/// The "[PrdXCADLog]" lines of `output`, without the tag. Lines of the multi-line texts that
/// the parser logs (input and output JSON, table dumps) are left out; their first line is kept
/// as its label alone, e.g. "[MappingTable at the end of parsing]".
std::vector<std::string> LogLines(const std::string& output);

/// Reads `text` into `table` with a fresh owner, capturing the log lines; returns the status.
HRESULT Read(const std::string& text, XCADMappingTable& table,
             std::vector<std::string>* lines = nullptr);

/// The JSON text inside an envelope (the text itself when it is not one).
std::string Unwrap(const std::string& text);

/// A text of one JSON value from a compact spelling with single quotes for double quotes.
std::string Json(std::string text);

/// Every field of every reference and instance, one line each, in table order.
std::string Describe(XCADMappingTable& table);

/// A bundled example file.
std::string Example(const std::string& name);

/// Texts of every kind the reader meets, the usual and the odd ones: every version, refusals,
/// layouts the parse hands back to the document, hostile texts.
std::vector<std::string> ReaderTexts();

}  // namespace xcad::test
