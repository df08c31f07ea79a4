// What the commands share: reading texts within the limit, their diagnostics, the library's log
// lines, lists of file names.
#include "Commands.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "Diagnostic.h"
#include "Host.h"
#include "MappingInput.h"
#include "Progress.h"
#include "StoredText.h"
#include "Text.h"
#include "VRNUnicodeString.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

namespace xcadmap {
namespace {

// Where the library's log lines go on this thread: a buffer while a check job collects them,
// standard error otherwise.
thread_local std::string* t_log_lines = nullptr;

void WriteLogLine(void* /*context*/, const VRNUnicodeString& label,
                  const VRNUnicodeString& message) {
  // The logger's own line form, one write per line so that lines of threads do not mix.
  std::string line = "[PrdXCADLog]";
  if (!label.Utf8().empty()) line += "[" + label.Utf8() + "]";
  line += message.Utf8();
  line += '\n';
  if (t_log_lines != nullptr) {
    *t_log_lines += line;
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

// The reason with the element at fault, when the report names one.
std::string ReasonWithElement(const LoadResult& result) {
  std::string text = result.reason;
  const std::string element = JsonQuote(result.xcad_id);
  // Named once: the library's sentence usually names the element itself.
  if (!result.xcad_id.empty() && text.find(element) == std::string::npos) {
    text += " (element " + element + ")";
  }
  return text;
}

}  // namespace

void Write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

void WriteText(std::FILE* out, const VRNUnicodeString& text) { Write(out, text.Utf8()); }

// Reads the whole input within the limit: kExitOk; on failure kExitNegative for an input over
// the limit (refused for what it holds) or kExitError for one that cannot be read, with the
// reason.
int ReadInput(const Context& context, const std::string& path, bool show_progress,
              std::string& text, std::string& error) {
  Progress progress(show_progress && context.progress);
  const std::string name = DisplayName(path);
  bool over_limit = false;
  const bool ok = host::ReadWholeInput(
      path, context.max_input, text, error,
      [&progress, &name](std::uint64_t done) {
        progress.Show("reading " + name + ": " + FormatSize(done));
      },
      &over_limit);
  progress.Done();
  if (!ok) return over_limit ? kExitNegative : kExitError;
  xcadtools::TrimToStoredText(text);
  // An envelope announces the size of the text it holds: a text over the limit is refused before
  // the library allocates it.
  XCADMappingParser::EnvelopeAnnouncement announced;
  if (XCADMappingParser::IsEnvelope(text, announced) && announced.size > context.max_input) {
    text = std::string();
    error = "The envelope holds " + FormatSize(announced.size) + ", over the input limit of " +
            FormatSize(context.max_input) + ".";
    return kExitNegative;
  }
  return kExitOk;
}

// The diagnostic of an input that was not read: over the limit, or not readable at all.
Diagnostic InputDiagnostic(const std::string& path, int outcome, const std::string& error) {
  Diagnostic diagnostic;
  diagnostic.file = path;
  diagnostic.reason = error;
  if (outcome == kExitNegative) diagnostic.kind = "over-limit";
  return diagnostic;
}

void PrintDiagnostic(const Context& context, const Diagnostic& diagnostic) {
  const std::string line = FormatDiagnostic(diagnostic, context.color_err) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

Diagnostic ReadDiagnostic(const std::string& path, const LoadResult& result) {
  Diagnostic diagnostic;
  diagnostic.file = path;
  diagnostic.line = result.line;
  diagnostic.column = result.column;
  diagnostic.reason = ReasonWithElement(result);
  diagnostic.kind = result.kind;
  diagnostic.has_status = true;
  diagnostic.status = result.status;
  return diagnostic;
}

void InstallLogSink() { XCADLogger::SetSink(&WriteLogLine, nullptr); }

void CollectLogLines(std::string* lines) { t_log_lines = lines; }

int LoadTable(const Context& context, const std::string& path, XCADMappingTable& table,
              LoadResult* loaded) {
  std::string text;
  std::string error;
  const int read = ReadInput(context, path, /*show_progress=*/true, text, error);
  if (read != kExitOk) {
    PrintDiagnostic(context, InputDiagnostic(path, read, error));
    return read;
  }
  LoadResult result = LoadMappingText(std::move(text), table);
  const bool ok = result.ok();
  if (!ok) PrintDiagnostic(context, ReadDiagnostic(path, result));
  if (loaded != nullptr) *loaded = std::move(result);
  return ok ? kExitOk : kExitNegative;
}

void ReportError(const Context& context, const std::string& name, const std::string& reason) {
  Diagnostic diagnostic;
  diagnostic.file = name;
  diagnostic.reason = reason;
  PrintDiagnostic(context, diagnostic);
}

bool ReadFileList(const Context& context, const std::string& path, bool nul,
                  std::vector<std::string>& names) {
  std::string text;
  std::string error;
  // A list is no mapping text: only memory bounds it.
  if (!host::ReadWholeInput(path, UINT64_MAX, text, error)) {
    ReportError(context, path, error);
    return false;
  }
  const char separator = nul ? '\0' : '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    // A list written on Windows ends its lines with CR LF.
    if (!nul && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
  return true;
}

}  // namespace xcadmap
