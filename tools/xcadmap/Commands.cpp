// show, check, pack, unpack and stamp.
#include "Commands.h"

#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "DiagnosticFilter.h"
#include "Host.h"
#include "MappingInput.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"
#include "VRNUnicodeString.h"
#include "XCADLogger.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADSynchroStampServices.h"

namespace xcadmap {
namespace {

void Write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

void WriteText(std::FILE* out, const VRNUnicodeString& text) { Write(out, text.Utf8()); }

// Reads the whole input; on failure reports it and answers false.
bool ReadInput(const std::string& path, std::string& text) {
  std::string error;
  if (!host::ReadWholeInput(path, text, error)) {
    ReportError(path, error);
    return false;
  }
  TrimTrailingSpace(text);
  return true;
}

}  // namespace

bool LoadTable(const std::string& path, XCADMappingTable& table, LoadResult* loaded) {
  std::string text;
  if (!ReadInput(path, text)) return false;
  LoadResult result = LoadMappingText(std::move(text), table);
  const bool ok = result.ok();
  if (!ok) {
    ReportError(path, result.content_refused
                          ? result.reason + " ('xcadmap check' shows the library's diagnostics)"
                          : result.reason);
  }
  if (loaded != nullptr) *loaded = std::move(result);
  return ok;
}

int TableVersion(XCADMappingTable& table) {
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
  return content != nullptr ? content->GetVersion() : 0;
}

std::string DisplayName(const std::string& path) { return path == "-" ? "standard input" : path; }

void ReportError(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "xcadmap: %s: %s\n", DisplayName(name).c_str(), reason.c_str());
}

int RunShow(Context& context, const std::string& path) {
  XCADMappingTable table;
  LoadResult result;
  if (!LoadTable(path, table, &result)) return kExitError;
  auto& references = table.GetReferences();
  std::size_t instances = 0;
  for (auto& reference : references) instances += reference.GetInstances().size();
  XCADMappingReference root;
  const std::string root_text =
      SUCCEEDED(table.GetRootReference(root)) ? root.GetXCADID().Utf8() : "(none)";
  const int version = TableVersion(table);
  std::FILE* out = context.out;
  std::fprintf(out, "file: %s\n", DisplayName(path).c_str());
  std::fprintf(out, "format version: %d\n", version);
  std::fprintf(out, "envelope: %s\n", result.envelope ? "yes" : "no");
  std::fprintf(out, "references: %zu\n", static_cast<std::size_t>(references.size()));
  std::fprintf(out, "instances: %zu\n", instances);
  std::fprintf(out, "root reference: %s\n", root_text.c_str());
  // The table's dump, written reference by reference so that a large table never needs its
  // whole dump in memory: the same text as XCADLogger::ToString of the table.
  std::fprintf(out, "{ version:%d\n\tReferences:[\n", version);
  for (auto& reference : references) {
    Write(out, "\t");
    WriteText(out, XCADLogger::ToString(reference));
  }
  Write(out, "\t]\n}\n");
  return kExitOk;
}

int RunCheck(Context& context, const std::vector<std::string>& paths) {
  bool any_failed = false;
  bool any_unreadable = false;
  DiagnosticFilter filter;
  const bool log = context.log;
  for (const std::string& path : paths) {
    std::string text;
    if (!ReadInput(path, text)) {
      any_unreadable = true;
      continue;
    }
    filter.Reset();
    LoadResult result;
    {
      XCADMappingTable table;
      host::StdoutCapture capture([&filter, log](std::string_view chunk) {
        filter.Feed(chunk);
        if (log) std::fwrite(chunk.data(), 1, chunk.size(), stderr);
      });
      const bool capturing = capture.Start();
      result = LoadMappingText(std::move(text), table);
      capture.Stop();
      if (!capturing)
        filter.Feed("[xcadmap] the library's diagnostic lines could not be captured\n");
    }
    filter.Finish();
    if (result.ok()) {
      std::fprintf(context.out, "%s: OK\n", DisplayName(path).c_str());
      continue;
    }
    any_failed = true;
    std::fprintf(context.out, "%s: FAILED %s: %s\n", DisplayName(path).c_str(),
                 StatusText(result.status).c_str(), result.reason.c_str());
    for (const std::string& line : filter.Lines()) {
      std::fprintf(context.out, "  %s\n", line.c_str());
    }
  }
  if (any_unreadable) return kExitError;
  return any_failed ? kExitNegative : kExitOk;
}

int RunPack(Context& context, const std::string& path) {
  VRNUnicodeString written;
  {
    XCADMappingTable table;
    if (!LoadTable(path, table, nullptr)) return kExitError;
    written = XCADMappingParser::TranslateToString(table);
  }
  // The text exactly as the library stores it: nothing follows the payload, not even a line
  // break, so that the output can be handed to any reader of envelopes as it is.
  WriteText(context.out, written);
  return kExitOk;
}

int RunUnpack(Context& context, const std::string& path) {
  VRNUnicodeString written;
  {
    XCADMappingTable table;
    if (!LoadTable(path, table, nullptr)) return kExitError;
    written = XCADMappingParser::TranslateToString(table);
  }
  // The writer gives the envelope, or plain JSON when the envelope could not be made; a plain
  // text is left as it is.
  if (HasEnvelopePrefix(written.Utf8())) {
    const HRESULT status = XCADMappingParser::TryDecompressMT(written);
    if (FAILED(status)) {
      ReportError(path, "the envelope written by the library does not open: " + StatusText(status));
      return kExitError;
    }
  }
  VRNUnicodeString pretty;
  {
    VRNOmxJsonObject document;
    const HRESULT status = document.LoadFromString(VRNOmxUTF8String(std::move(written)));
    if (FAILED(status)) {
      ReportError(path, "the JSON written by the library does not load: " + StatusText(status));
      return kExitError;
    }
    pretty = document.PrettyPrint();
  }
  WriteText(context.out, pretty);
  if (pretty.Utf8().empty() || pretty.Utf8().back() != '\n') Write(context.out, "\n");
  return kExitOk;
}

int RunStampFromCe(Context& context, const std::string& ce_stamp) {
  VRNUnicodeString stamp;
  const HRESULT status = XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString(ce_stamp), stamp);
  if (FAILED(status)) {
    std::fprintf(stderr, "xcadmap: stamp: the library refused the CE stamp: %s\n",
                 StatusText(status).c_str());
    return kExitError;
  }
  WriteText(context.out, stamp);
  Write(context.out, "\n");
  return kExitOk;
}

bool ParseStampParameters(const std::vector<std::string>& arguments,
                          std::vector<StampParameter>& parameters, std::string& error) {
  std::set<std::string> names;
  for (const std::string& argument : arguments) {
    StampParameter parameter;
    const std::size_t equals = argument.find('=');
    parameter.name = argument.substr(0, equals);
    if (equals != std::string::npos) {
      parameter.value = argument.substr(equals + 1);
      parameter.set = true;
    }
    if (parameter.name.empty()) {
      error = "parameter without a name: '" + argument + "'";
      return false;
    }
    if (!names.insert(parameter.name).second) {
      error = "parameter given twice: '" + parameter.name + "'";
      return false;
    }
    parameters.push_back(std::move(parameter));
  }
  return true;
}

}  // namespace xcadmap
