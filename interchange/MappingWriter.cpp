// The mapping JSON writer: a table as compact JSON text of the current version, written
// straight from the mapping objects (the same text as the JSON model's ToString of a document
// built member by member in this order), then wrapped in the envelope.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "MappingEnvelopeInternal.h"
#include "MappingWriterInternal.h"
#include "VRNOmxJsonInternal.h"
#include "VRNOmxJsonObject.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"

namespace xcad::interchange {
namespace {

using xcad::mapping::FieldAccess;

// What the JSON serializer writes for each byte of a string: 0 for the byte itself, else the
// letter of its escape ('u' for the \u00xx form, in lower-case hexadecimal).
struct EscapeTable {
  char code[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code[static_cast<unsigned char>('\b')] = 'b';
    code[static_cast<unsigned char>('\t')] = 't';
    code[static_cast<unsigned char>('\n')] = 'n';
    code[static_cast<unsigned char>('\f')] = 'f';
    code[static_cast<unsigned char>('\r')] = 'r';
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('\\')] = '\\';
  }
};
constexpr EscapeTable kEscapes;

void AppendString(const std::string& text, std::string& out) {
  const std::size_t start = out.size();
  out += '"';
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t run = 0;
  unsigned char high = 0;
  for (std::size_t i = 0; i < size; ++i) {
    high |= static_cast<unsigned char>(data[i]);
    const char code = kEscapes.code[static_cast<unsigned char>(data[i])];
    if (code == 0) continue;
    out.append(data + run, i - run);
    run = i + 1;
    out += '\\';
    out += code;
    if (code == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      const unsigned char c = static_cast<unsigned char>(data[i]);
      out += "00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  out.append(data + run, size - run);
  out += '"';
  // The JSON model stores texts repaired to valid UTF-8 (U+FFFD for bad bytes), so that what it
  // writes is always valid JSON: write the same.
  if ((high & 0x80) != 0 && !xcad::json::IsValidUtf8(data, size)) {
    out.resize(start);
    AppendString(xcad::json::ValidUtf8(text), out);
  }
}

void AppendKey(const char* key_with_quotes_and_colon, std::string& out) {
  out += key_with_quotes_and_colon;
}

void AppendBool(bool value, std::string& out) { out += value ? "true" : "false"; }

void AppendStamp(const XCADMappingPrivateObject& object, std::string& out) {
  // The versioned form "V<version>:<bare stamp>"; stamps are Base64 text, escaped all the same.
  char prefix[24];
  const int n = std::snprintf(prefix, sizeof prefix, "V%d:", object.GetXSSVersion());
  std::string stamp(prefix, static_cast<std::size_t>(n));
  stamp += FieldAccess::XSStamp(object).Utf8();
  AppendString(stamp, out);
}

bool IsNullText(const VRNUnicodeString& text) { return text.Utf8() == "null"; }

void AppendInstance(const XCADMappingInstance& instance, std::string& out) {
  const XCADMappingPrivateInstance& object = FieldAccess::Instance(instance);
  AppendKey("{\"xCADId\":", out);
  AppendString(FieldAccess::XCADID(object).Utf8(), out);
  AppendKey(",\"TesmoId\":", out);
  AppendString(FieldAccess::TesmoID(object).Utf8(), out);
  AppendKey(",\"IsLocal\":", out);
  AppendBool(object.GetIsLocal(), out);
  AppendKey(",\"RefId\":", out);
  AppendString(FieldAccess::RefID(object).Utf8(), out);
  const VRNUnicodeString& custom_data = FieldAccess::CustomData(object);
  if (!IsNullText(custom_data)) {
    AppendKey(",\"CustomData\":", out);
    AppendString(custom_data.Utf8(), out);
  }
  // Written also for an empty stamp ("V3:" and nothing more): the reader refuses an entry
  // without the member, and the versioned empty stamp reads back as it was.
  AppendKey(",\"XCADSynchroStamp\":", out);
  AppendStamp(object, out);
  out += '}';
}

void AppendReference(XCADMappingReference& reference, std::string& out) {
  const XCADMappingPrivateReference& object = FieldAccess::Reference(reference);
  out += '{';
  const VRNUnicodeString& custom_data = FieldAccess::CustomData(object);
  if (!IsNullText(custom_data)) {
    AppendKey("\"CustomData\":", out);
    AppendString(custom_data.Utf8(), out);
    out += ',';
  }
  AppendKey("\"IsLocal\":", out);
  AppendBool(object.GetIsLocal(), out);
  AppendKey(",\"TesmoId\":", out);
  AppendString(FieldAccess::TesmoID(object).Utf8(), out);
  AppendKey(",\"xCADId\":", out);
  AppendString(FieldAccess::XCADID(object).Utf8(), out);
  AppendKey(",\"XCADSynchroStamp\":", out);  // also when empty, as for instances
  AppendStamp(object, out);
  const XCADMappingInstanceList& instances = reference.GetInstances();
  if (!instances.empty()) {
    AppendKey(",\"Instances\":[", out);
    bool first = true;
    for (const XCADMappingInstance& instance : instances) {
      if (!first) out += ',';
      first = false;
      AppendInstance(instance, out);
    }
    out += ']';
  }
  out += '}';
}

// A size hint: the texts of every entry plus the keys and punctuation around them.
std::size_t EstimateSize(XCADMappingTable& table) {
  std::size_t size = 64;
  for (XCADMappingReference& reference : table.GetReferences()) {
    const XCADMappingPrivateReference& object = FieldAccess::Reference(reference);
    size += 128 + FieldAccess::XCADID(object).Utf8().size() +
            FieldAccess::TesmoID(object).Utf8().size() +
            FieldAccess::XSStamp(object).Utf8().size() +
            FieldAccess::CustomData(object).Utf8().size();
    for (const XCADMappingInstance& instance : reference.GetInstances()) {
      const XCADMappingPrivateInstance& item = FieldAccess::Instance(instance);
      size += 128 + FieldAccess::XCADID(item).Utf8().size() +
              FieldAccess::TesmoID(item).Utf8().size() + FieldAccess::XSStamp(item).Utf8().size() +
              FieldAccess::RefID(item).Utf8().size() + FieldAccess::CustomData(item).Utf8().size();
    }
  }
  return size;
}

}  // namespace

std::string WriteTableJson(XCADMappingTable& table, int version) {
  std::string out;
  out.reserve(EstimateSize(table));
  char head[48];
  const int n = std::snprintf(head, sizeof head, "{\"version\":%d,\"References\":[", version);
  out.append(head, static_cast<std::size_t>(n));
  bool first = true;
  for (XCADMappingReference& reference : table.GetReferences()) {
    if (!first) out += ',';
    first = false;
    AppendReference(reference, out);
  }
  out += "]}";
  return out;
}

}  // namespace xcad::interchange

using namespace xcad::interchange;

VRNUnicodeString XCADMappingParser::TranslateToString(XCADMappingTable& table) {
  try {
    const int version = XCADMappingPrivateTable::GetCurrentVersion();
    std::string json = WriteTableJson(table, version);
    if (xcad::diagnostics::LogLinesWanted()) {
      VRNOmxJsonObject logged;
      logged.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(std::string(json))));
      XCADLogger::log(logged.PrettyPrint(), VRNUnicodeString("JSON generated from MappingTable"));
    }
    // The version is the one just written: the text need not be read again to learn it.
    std::string envelope;
    if (SUCCEEDED(CompressToEnvelope(json, version, envelope))) {
      VRNUnicodeString result(std::move(envelope));
      if (xcad::diagnostics::LogLinesWanted()) {
        XCADLogger::log(VRNUnicodeString("COMPRESSED STRING:"), VRNUnicodeString());
        XCADLogger::log(result, VRNUnicodeString());
      }
      return result;
    }
    return VRNUnicodeString(std::move(json));
  } catch (const std::exception&) {
    // Only memory exhaustion gets here; the caller gets the empty text rather than an error.
    return VRNUnicodeString();
  }
}
