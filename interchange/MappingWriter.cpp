// The mapping JSON writer: a table as compact JSON text of the current version, written
// straight from the mapping objects (the same text as the JSON model's ToString of a document
// built member by member in this order), then wrapped in the envelope.
#include <string>

#include "JsonTextInternal.h"
#include "MappingEnvelopeInternal.h"
#include "MappingWriterInternal.h"
#include "StatusBoundaryInternal.h"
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

using xcad::json::CompactWriter;
using xcad::mapping::FieldAccess;

// Texts are written repaired to valid UTF-8, as the JSON model stores them.
void AppendString(std::string_view text, CompactWriter& out) {
  xcad::json::AppendValidString(text, out);
}

void AppendStamp(const XCADMappingPrivateObject& object, CompactWriter& out) {
  // The versioned form "V<version>:<bare stamp>", escaped as one string.
  const std::string_view stamp = FieldAccess::XSStamp(object);
  const std::size_t start = out.Size();
  out.Raw("\"V");
  out.Int(object.GetXSSVersion());
  out.Raw(':');
  if (xcad::json::AppendEscaped(stamp, out.Text()) &&
      !xcad::json::IsValidUtf8(stamp.data(), stamp.size())) {
    out.Truncate(start);
    out.Raw("\"V");
    out.Int(object.GetXSSVersion());
    out.Raw(':');
    xcad::json::AppendEscaped(xcad::json::ValidUtf8(stamp), out.Text());
  }
  out.Raw('"');
}

bool IsNullText(std::string_view text) { return text == "null"; }

void AppendInstance(const XCADMappingInstance& instance, CompactWriter& out) {
  const XCADMappingPrivateInstance& object = FieldAccess::Instance(instance);
  out.Raw("{\"xCADId\":");
  AppendString(FieldAccess::XCADID(object), out);
  out.Raw(",\"TesmoId\":");
  AppendString(FieldAccess::TesmoID(object), out);
  out.Raw(",\"IsLocal\":");
  out.Bool(object.GetIsLocal());
  out.Raw(",\"RefId\":");
  AppendString(FieldAccess::RefID(object), out);
  const std::string_view custom_data = FieldAccess::CustomData(object);
  if (!IsNullText(custom_data)) {
    out.Raw(",\"CustomData\":");
    AppendString(custom_data, out);
  }
  // Written also for an empty stamp ("V3:" and nothing more): the reader refuses an entry
  // without the member, and the versioned empty stamp reads back as it was.
  out.Raw(",\"XCADSynchroStamp\":");
  AppendStamp(object, out);
  out.Raw('}');
}

void AppendReference(XCADMappingReference& reference, CompactWriter& out) {
  const XCADMappingPrivateReference& object = FieldAccess::Reference(reference);
  out.Raw('{');
  const std::string_view custom_data = FieldAccess::CustomData(object);
  if (!IsNullText(custom_data)) {
    out.Raw("\"CustomData\":");
    AppendString(custom_data, out);
    out.Raw(',');
  }
  out.Raw("\"IsLocal\":");
  out.Bool(object.GetIsLocal());
  out.Raw(",\"TesmoId\":");
  AppendString(FieldAccess::TesmoID(object), out);
  out.Raw(",\"xCADId\":");
  AppendString(FieldAccess::XCADID(object), out);
  out.Raw(",\"XCADSynchroStamp\":");  // also when empty, as for instances
  AppendStamp(object, out);
  const XCADMappingInstanceList& instances = reference.GetInstances();
  if (!instances.empty()) {
    out.Raw(",\"Instances\":[");
    bool first = true;
    for (const XCADMappingInstance& instance : instances) {
      if (!first) out.Raw(',');
      first = false;
      AppendInstance(instance, out);
    }
    out.Raw(']');
  }
  out.Raw('}');
}

// Bytes of an entry's text: its keys and punctuation, and its texts as they are (escapes add
// to that).
constexpr std::size_t kEntryFrame = 112;

std::size_t EntryBytes(const XCADMappingPrivateObject& object) {
  return kEntryFrame + FieldAccess::XCADID(object).size() + FieldAccess::TesmoID(object).size() +
         FieldAccess::XSStamp(object).size() + FieldAccess::CustomData(object).size();
}

// The size of the table's text when no text needs escapes, so that the text is written into one
// buffer of its size (with room for a few escapes) and does not grow while it is written.
std::size_t TextBytes(XCADMappingTable& table) {
  std::size_t bytes = 64;
  for (XCADMappingReference& reference : table.GetReferences()) {
    bytes += EntryBytes(FieldAccess::Reference(reference)) + 16;
    for (const XCADMappingInstance& instance : reference.GetInstances()) {
      const XCADMappingPrivateInstance& object = FieldAccess::Instance(instance);
      bytes += EntryBytes(object) + FieldAccess::RefID(object).size();
    }
  }
  return bytes + bytes / 64;
}

}  // namespace

std::string WriteTableJson(XCADMappingTable& table, int version) {
  XCADMappingReferenceList& references = table.GetReferences();
  CompactWriter out(TextBytes(table));
  out.Raw("{\"version\":");
  out.Int(version);
  out.Raw(",\"References\":[");
  bool first = true;
  for (XCADMappingReference& reference : references) {
    if (!first) out.Raw(',');
    first = false;
    AppendReference(reference, out);
  }
  out.Raw("]}");
  return out.Take();
}

}  // namespace xcad::interchange

using namespace xcad::interchange;

VRNUnicodeString XCADMappingParser::TranslateToString(XCADMappingTable& table) {
  // Only memory exhaustion can fail a write; the caller then gets the empty text.
  return xcad::ValueBoundary(VRNUnicodeString(), [&] {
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
  });
}
