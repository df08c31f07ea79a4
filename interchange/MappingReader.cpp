// The mapping JSON reader's entry: it opens an envelope, loads the text and dispatches by
// version, and the versioned entry points of XCADMappingParser, one line each.
//
// Every version is read by one handler of JSON events (MappingTableHandler.cpp), fed by the one
// parse of the text or by the document given to a private entry point. It builds the private
// objects and adds them to the table through MappingTableWriterInternal.h, which refuses exactly
// what XCADMappingTable::AddReference and XCADMappingReference::AddInstance refuse. The format's
// keys and each version's rules are in MappingNodeInternal.h.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MappingEnvelopeInternal.h"
#include "MappingJsonInternal.h"
#include "MappingNodeInternal.h"
#include "MappingReaderInternal.h"
#include "MappingTableHandlerInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonInternal.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADXSSVersioning.h"

namespace xcad::interchange {

using namespace reader;

namespace {

// TryDecompressMT for a text that is the reader's own, for the read through the document: the
// same results and lines, without moving the payload to the front of the text first. The JSON
// text of an envelope that opens goes to `inflated` (and the envelope is released); otherwise
// `text` is what is to be read. An envelope that announces more than the read limit ends the
// read: S_OK otherwise.
HRESULT UnwrapForReading(VRNUnicodeString& text, std::string& inflated, bool& opened) {
  opened = false;
  EnvelopePrefix prefix;
  if (!MatchEnvelopePrefix(text.ConvertToChar(), prefix)) return S_OK;
  // Refused before anything is decoded, with the one line of the limit.
  if (prefix.size != 0 && !TextSizeAllowed(prefix.size)) return E_FAIL;
  const HRESULT status =
      prefix.size == 0 ? E_FAIL
                       : InflateBase64(text.ConvertToChar() + prefix.length, prefix.size, inflated);
  if (FAILED(status)) {
    // The loader then refuses the bare payload.
    text.Utf8().erase(0, prefix.length);
    return S_OK;
  }
  opened = true;
  std::string().swap(text.Utf8());
  if (xcad::diagnostics::LogLinesWanted()) {
    XCADLogger::log(VRNUnicodeString("DECOMPRESSED STRING:"), VRNUnicodeString());
    XCADLogger::log(VRNUnicodeString(std::string_view(inflated)), VRNUnicodeString());
  }
  return S_OK;
}

// The read of an envelope: its payload is decoded whole into system pages and the text given
// is released; its JSON text is then inflated and parsed piece by piece, never held whole.
// `done` is false when the envelope does not open: `text` then holds the bare payload, which
// is read as a text of its own (as the loader does), and `detail` says why.
HRESULT ReadEnvelope(VRNUnicodeString& text, const EnvelopePrefix& prefix,
                     const VRNBaseUnknown& owner, XCADMappingTable& table, ReadDetail* detail,
                     bool& done) {
  done = false;
  if (detail != nullptr) detail->enveloped = true;
  // Refused before anything is decoded, with the one line of the limit: its payload is not
  // read as a text of its own.
  if (prefix.size != 0 && !TextSizeAllowed(prefix.size)) {
    done = true;
    return Refuse(detail, E_FAIL, XCADMappingReadCause::kOverLimit,
                  "The envelope announces " + std::to_string(prefix.size) +
                      " bytes, more than the " + std::to_string(MaxTextBytes()) +
                      " that XCAD_MAX_TEXT_BYTES allows.");
  }
  HRESULT status = E_FAIL;
  bool prefix_taken = false;
  if (prefix.size != 0) {
    // The payload ends at the end of the text, or at a NUL byte.
    const char* base64 = text.ConvertToChar() + prefix.length;
    const std::size_t length = std::strlen(base64);
    EnvelopePayload payload;
    status = payload.Decode(base64, length, prefix.size);
    if (SUCCEEDED(status)) {
      // What follows a NUL byte belongs to the bare payload, should the envelope not open.
      std::string rest = text.Utf8().substr(prefix.length + length);
      // Given back now (an assignment of an empty text would keep the buffer).
      std::string().swap(text.Utf8());
      HRESULT opened = S_OK;
      const HRESULT read = ReadWhileInflating(payload, owner, table, detail, opened);
      if (SUCCEEDED(opened)) {
        done = true;
        return read;
      }
      status = opened;
      text = VRNUnicodeString(payload.Base64() + rest);
      prefix_taken = true;
    }
  }
  Refuse(detail, status, XCADMappingReadCause::kDamagedEnvelope,
         EnvelopeFault(status, prefix.size));
  if (!prefix_taken) text.Utf8().erase(0, prefix.length);
  return S_OK;
}

// The value behind a handle of the JSON model; a handle emptied by a move reads as `{}`.
const JsonValue& ValueOf(const VRNOmxJsonObject& object) {
  static const JsonValue kEmpty(rapidjson::kObjectType);
  const JsonValue* value = xcad::json::ValueOf(object);
  return value != nullptr ? *value : kEmpty;
}

HRESULT ReadReferences(const VRNOmxJsonObject& document, XCADMappingTable& table,
                       const Rules& rules) {
  return xcad::StatusBoundary([&] { return ReadReferenceArray(ValueOf(document), table, rules); });
}

HRESULT ReadInstances(const VRNOmxJsonObject& reference_node, XCADMappingReference& reference,
                      const Rules& rules) {
  return xcad::StatusBoundary([&] {
    return ReadInstanceArray(FindMember(ValueOf(reference_node), kInstances), reference, rules);
  });
}

// Reads "version" of a document, stores it and runs the reader of that version; logs the
// table's dump.
HRESULT ReadDocument(const JsonValue& document, XCADMappingTable& table) {
  int version = -1;
  if (!ReadInt(document, kVersion, version)) {
    Log("CANNOT READ VERSION ON XCAD JSON");
    return kJsonReadFailure;
  }
  XCADPrivateAccess::GetPrivate(table)->SetVersion(version);
  const HRESULT status = xcad::StatusBoundary([&] {
    if (version == 6) return ReadReferencesV6(document, table);
    if (version >= 7 && version <= 12) return ReadReferenceArray(document, table, RulesOf(version));
    Log(version <= 5 ? "UNSUPPORTED VERSION ( version < 6 )"
                     : "UNSUPPORTED VERSION ( version > 11 )");
    return E_FAIL;
  });
  if (xcad::diagnostics::LogLinesWanted()) {
    XCADLogger::log(XCADLogger::ToString(table),
                    VRNUnicodeString("MappingTable at the end of parsing"));
  }
  return status;
}

// The read of a text through its document, as a caller of the private entry points reads: the
// JSON model loads the text, and ParseMappingTable reads the document. Tests and fuzzing
// compare it with the one pass.
HRESULT ReadThroughDocument(VRNUnicodeString text, const VRNBaseUnknown& owner,
                            XCADMappingTable& table) {
  std::string inflated;
  bool opened = false;
  const HRESULT unwrapped = UnwrapForReading(text, inflated, opened);
  if (FAILED(unwrapped)) return unwrapped;
  if (opened) text = VRNUnicodeString(std::move(inflated));
  if (!TextSizeAllowed(text.Utf8().size())) return E_FAIL;
  VRNOmxJsonObject document;
  const HRESULT loaded = document.LoadFromString(VRNOmxUTF8String(std::move(text)));
  if (FAILED(loaded)) return loaded;
  if (document.IsEmpty() || !document.IsValidJsonObject()) {
    Log("XCAD JSON EMPTY OR INVALID");
    return E_FAIL;
  }
  table.SetOwner(owner);
  if (xcad::diagnostics::LogLinesWanted()) {
    XCADLogger::log(document.PrettyPrint(), VRNUnicodeString("Input Mapping Table JSON String"));
  }
  // What ParseMappingTable does.
  return ReadDocument(ValueOf(document), table);
}

}  // namespace

HRESULT ReadText(VRNUnicodeString text, const VRNBaseUnknown& owner, XCADMappingTable& table,
                 bool one_pass, ReadDetail* detail) {
  if (!one_pass) {
    return xcad::StatusBoundary([&] { return ReadThroughDocument(std::move(text), owner, table); });
  }
  HRESULT status = xcad::StatusBoundary([&] {
    EnvelopePrefix prefix;
    if (MatchEnvelopePrefix(text.ConvertToChar(), prefix)) {
      bool done = false;
      const HRESULT read = ReadEnvelope(text, prefix, owner, table, detail, done);
      if (done) return read;
    }
    // The text is ours: it is parsed in place, its strings staying in its buffer.
    std::string& json = text.Utf8();
    // A text longer than the site allows is refused before it is parsed.
    if (!TextSizeAllowed(json.size())) {
      return Refuse(detail, E_FAIL, XCADMappingReadCause::kOverLimit,
                    "The text has " + std::to_string(json.size()) + " bytes, more than the " +
                        std::to_string(MaxTextBytes()) + " that XCAD_MAX_TEXT_BYTES allows.");
    }
    return ReadWhileParsing(json.data(), json.size(), owner, table, detail);
  });
  if (detail != nullptr) {
    xcad::StatusBoundary([&] { Conclude(status, *detail); });
  }
  return status;
}

}  // namespace xcad::interchange

using namespace xcad::interchange;

HRESULT XCADMappingParser::TranslateToMappingTable(VRNUnicodeString text,
                                                   const VRNBaseUnknown& owner,
                                                   XCADMappingTable& table) {
  return ReadText(std::move(text), owner, table, true);
}

HRESULT XCADMappingParser::ParseMappingTable(const VRNOmxJsonObject& document,
                                             XCADMappingTable& table) {
  return xcad::StatusBoundary([&] { return ReadDocument(ValueOf(document), table); });
}

HRESULT XCADMappingParser::ParseRefV11(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV11);
}

HRESULT XCADMappingParser::ParseInstV11(const VRNOmxJsonObject& reference_node,
                                        XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV11);
}

bool XCADMappingParser::GotAllMandatoryAttrs(const MandatoryRecord& record) {
  return JudgeMandatoryRecord(record);
}

int XCADMappingParser::GetStamp(const VRNOmxJsonObject& node, VRNUnicodeString& stamp) {
  return XCADXSSVersioning::GetStampParser(node, stamp);
}

HRESULT XCADMappingParser::ParseRefV6(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return xcad::StatusBoundary([&] { return ReadReferencesV6(ValueOf(document), table); });
}

HRESULT XCADMappingParser::ParseRefInstV6(const VRNOmxJsonObject& document,
                                          XCADMappingReference& reference) {
  return xcad::StatusBoundary([&] { return ReadInstancesV6(ValueOf(document), reference); });
}

HRESULT XCADMappingParser::ParseRefV7(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV7);
}

HRESULT XCADMappingParser::ParseRefV8(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV8);
}

HRESULT XCADMappingParser::ParseRefV9(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV9);
}

HRESULT XCADMappingParser::ParseRefV10(const VRNOmxJsonObject& document, XCADMappingTable& table) {
  return ReadReferences(document, table, kRulesV10);
}

HRESULT XCADMappingParser::ParseInstV7(const VRNOmxJsonObject& reference_node,
                                       XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV7);
}

HRESULT XCADMappingParser::ParseInstV8(const VRNOmxJsonObject& reference_node,
                                       XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV8);
}

HRESULT XCADMappingParser::ParseInstV10(const VRNOmxJsonObject& reference_node,
                                        XCADMappingReference& reference) {
  return ReadInstances(reference_node, reference, kRulesV10);
}
