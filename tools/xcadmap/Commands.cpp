// show, check, find, pack, unpack and stamp, and the reading of texts that they share.
#include "Commands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

#include "Diagnostic.h"
#include "Host.h"
#include "MappingInput.h"
#include "Progress.h"
#include "StoredText.h"
#include "TableFields.h"
#include "Text.h"
#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxKeyString.h"
#include "VRNOmxUTF8String.h"
#include "VRNUnicodeString.h"
#include "XCADLogger.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADSynchroStampServices.h"

namespace xcadmap {
namespace {

void Write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

void WriteText(std::FILE* out, const VRNUnicodeString& text) { Write(out, text.Utf8()); }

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

// The diagnostic of a refused read: where it stopped, why, its kind and status.
Diagnostic ReadDiagnostic(const std::string& path, const LoadResult& result);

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

std::size_t CountInstances(XCADMappingTable& table) {
  std::size_t instances = 0;
  for (auto& reference : table.GetReferences()) instances += reference.GetInstances().size();
  return instances;
}

// True when a field that the dump shows holds a control character.
bool DumpNeedsEscapes(const EntryFields& entry) {
  return HasControlCharacter(entry.xcad_id) || HasControlCharacter(entry.tesmo_id) ||
         HasControlCharacter(entry.ref_id) || HasControlCharacter(entry.stamp);
}

// The stamp text that a value constructor stores as `bare` with any version: one prefix that
// the constructor takes off again (the version is set afterwards).
VRNUnicodeString StampText(const std::string& bare) { return VRNUnicodeString("V0:" + bare); }

// A copy of `reference` for the dump, its shown fields as ShownValue gives them, when one of
// them holds a control character; null otherwise (the reference is dumped as it is).
std::optional<XCADMappingReference> ShownCopy(XCADMappingReference& reference) {
  const EntryFields fields = Fields(reference);
  bool needed = DumpNeedsEscapes(fields);
  for (auto& instance : reference.GetInstances())
    needed = needed || DumpNeedsEscapes(Fields(instance));
  if (!needed) return std::nullopt;
  XCADMappingReference copy(
      VRNUnicodeString(ShownValue(fields.xcad_id)), VRNUnicodeString(ShownValue(fields.tesmo_id)),
      StampText(ShownValue(fields.stamp)), VRNUnicodeString(fields.custom_data), fields.is_local);
  XCADPrivateAccess::GetPrivate(copy)->SetXSSVersion(fields.stamp_version);
  for (auto& instance : reference.GetInstances()) {
    const EntryFields item = Fields(instance);
    XCADMappingInstance shown(
        VRNUnicodeString(ShownValue(item.xcad_id)), VRNUnicodeString(ShownValue(item.tesmo_id)),
        StampText(ShownValue(item.stamp)), VRNUnicodeString(ShownValue(item.ref_id)),
        VRNUnicodeString(item.custom_data), item.is_local);
    XCADPrivateAccess::GetPrivate(shown)->SetXSSVersion(item.stamp_version);
    // Straight into the list: shown identifiers of distinct instances may look alike.
    copy.GetInstances().push_back(shown);
  }
  return copy;
}

std::string RootId(XCADMappingTable& table, bool& has_root) {
  XCADMappingReference root;
  has_root = SUCCEEDED(table.GetRootReference(root));
  return has_root ? root.GetXCADID().Utf8() : std::string();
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

}  // namespace

void InstallLogSink() { XCADLogger::SetSink(&WriteLogLine, nullptr); }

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

int RunShow(Context& context, const std::string& path, ShowForm form) {
  XCADMappingTable table;
  LoadResult result;
  const int loaded = LoadTable(context, path, table, &result);
  if (loaded != kExitOk) return loaded;
  auto& references = table.GetReferences();
  const std::size_t instances = CountInstances(table);
  bool has_root = false;
  const std::string root_id = RootId(table, has_root);
  const int version = result.version;
  std::FILE* out = context.out;
  if (form == ShowForm::kJson) {
    // The head through the JSON model; the references follow one at a time, each written by
    // the model too, so that a large table never needs all of its text.
    VRNOmxJsonObject counts;
    counts.PutInteger(JsonKey("references"), static_cast<int>(references.size()))
        .PutInteger(JsonKey("instances"), static_cast<int>(instances));
    VRNOmxJsonObject head;
    head.PutString(JsonKey("file"), VRNUnicodeString(path))
        .PutInteger(JsonKey("version"), version)
        .PutBoolean(JsonKey("envelope"), result.envelope)
        .PutJsonObject(JsonKey("counts"), counts);
    if (has_root) {
      head.PutString(JsonKey("root"), VRNUnicodeString(root_id));
    } else {
      head.PutNull(JsonKey("root"));
    }
    std::string text = head.ToString().Utf8();
    text.pop_back();  // the closing brace: the references are the last member
    text += ",\"References\":[";
    bool first = true;
    for (auto& reference : references) {
      VRNOmxJsonObject entry = FieldsJson(Fields(reference), /*instance=*/false);
      VRNOmxJsonArray shown;
      for (auto& instance : reference.GetInstances()) {
        shown.PutJsonObject(FieldsJson(Fields(instance), /*instance=*/true));
      }
      entry.PutJsonArray(JsonKey("Instances"), shown);
      text += first ? "\n" : ",\n";
      first = false;
      text += entry.ToString().Utf8();
      Write(out, text);
      text.clear();
    }
    text += first ? "]}\n" : "\n]}\n";
    Write(out, text);
    return kExitOk;
  }
  const auto label = [&context](const char* name) {
    return Paint(name, Style::kBold, context.color_out);
  };
  std::fprintf(out, "%s %s\n", label("file:").c_str(), DisplayName(path).c_str());
  std::fprintf(out, "%s %d\n", label("format version:").c_str(), version);
  std::fprintf(out, "%s %s\n", label("envelope:").c_str(), result.envelope ? "yes" : "no");
  std::fprintf(out, "%s %zu\n", label("references:").c_str(),
               static_cast<std::size_t>(references.size()));
  std::fprintf(out, "%s %zu\n", label("instances:").c_str(), instances);
  std::fprintf(out, "%s %s\n", label("root reference:").c_str(),
               has_root ? ShownValue(root_id).c_str() : "(none)");
  if (form == ShowForm::kSummary) return kExitOk;
  // The table's dump, written reference by reference so that a large table never needs its
  // whole dump in memory: the same text as XCADLogger::ToString of the table, but for values
  // holding control characters, which are shown escaped.
  std::fprintf(out, "{ version:%d\n\tReferences:[\n", version);
  for (auto& reference : references) {
    Write(out, "\t");
    std::optional<XCADMappingReference> shown = ShownCopy(reference);
    WriteText(out, XCADLogger::ToString(shown ? *shown : reference));
  }
  Write(out, "\t]\n}\n");
  return kExitOk;
}

namespace {

// What checking one file gave: its result text, its error line and the library's log lines.
struct CheckOutcome {
  enum Kind { kOk, kFailed, kUnreadable } kind = kUnreadable;
  std::string out;
  std::string err;
  std::string log;
};

// One file's result as one JSON object, through the JSON model's writer: a text read
// (`result` set) or an input that was not read (`result` null, `outcome` telling why).
std::string CheckJson(const std::string& path, const LoadResult* result, int outcome,
                      const std::string& error) {
  const auto key = JsonKey;
  VRNOmxJsonObject entry;
  entry.PutString(key("file"), VRNUnicodeString(path));
  if (result == nullptr) {
    entry.PutBoolean(key("ok"), false).PutNull(key("status")).PutNull(key("statusName"));
    if (outcome == kExitNegative) {
      entry.PutString(key("kind"), VRNUnicodeString("over-limit"));
    } else {
      entry.PutNull(key("kind"));
    }
    entry.PutString(key("reason"), VRNUnicodeString(error))
        .PutString(key("xcadId"), VRNUnicodeString())
        .PutInteger(key("line"), 0)
        .PutInteger(key("column"), 0);
    return entry.ToString().Utf8();
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result->status));
  entry.PutBoolean(key("ok"), result->ok())
      .PutString(key("status"), VRNUnicodeString(hex))
      .PutString(key("statusName"), VRNUnicodeString(StatusName(result->status)))
      .PutString(key("kind"), VRNUnicodeString(result->ok() ? "none" : result->kind))
      .PutString(key("reason"), VRNUnicodeString(result->reason))
      .PutString(key("xcadId"), VRNUnicodeString(result->xcad_id))
      .PutInteger(key("line"), result->line)
      .PutInteger(key("column"), result->column);
  return entry.ToString().Utf8();
}

CheckOutcome CheckOne(const Context& context, const std::string& path, CheckForm form) {
  CheckOutcome outcome;
  std::string text;
  std::string error;
  const bool json = form != CheckForm::kText;
  const int read = ReadInput(context, path, /*show_progress=*/false, text, error);
  if (read != kExitOk) {
    // An input over the limit is refused for what it holds: a failed text like any other, told
    // where the results go. One that cannot be read is an error of the system.
    const Diagnostic diagnostic = InputDiagnostic(path, read, error);
    if (read == kExitNegative) {
      outcome.kind = CheckOutcome::kFailed;
      if (!json) outcome.out = FormatDiagnostic(diagnostic, context.color_out) + "\n";
    } else {
      outcome.err = FormatDiagnostic(diagnostic, context.color_err) + "\n";
    }
    if (json) outcome.out = CheckJson(path, nullptr, read, error);
    return outcome;
  }
  LoadResult result;
  {
    XCADMappingTable table;
    t_log_lines = context.log ? &outcome.log : nullptr;
    result = LoadMappingText(std::move(text), table);
    t_log_lines = nullptr;
  }
  outcome.kind = result.ok() ? CheckOutcome::kOk : CheckOutcome::kFailed;
  if (json) {
    outcome.out = CheckJson(path, &result, kExitOk, "");
  } else if (result.ok()) {
    outcome.out = DisplayName(path) + ": " + Paint("OK", Style::kGood, context.color_out) + "\n";
  } else {
    outcome.out = FormatDiagnostic(ReadDiagnostic(path, result), context.color_out) + "\n";
  }
  return outcome;
}

// Runs `work` for 0..count-1 on up to `jobs` threads and hands each outcome to `emit` in index
// order, as soon as it and all before it are done: the output is the same whatever the number of
// threads.
template <typename Work, typename Emit>
void RunInOrder(std::size_t count, int jobs, Work work, Emit emit) {
  const std::size_t threads = std::min<std::size_t>(jobs > 1 ? jobs : 1, count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) emit(i, work(i));
    return;
  }
  std::vector<std::optional<CheckOutcome>> done(count);
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) {
        CheckOutcome outcome = work(i);
        std::lock_guard<std::mutex> lock(mutex);
        done[i] = std::move(outcome);
        ready.notify_all();
      }
    });
  }
  for (std::size_t i = 0; i < count; ++i) {
    CheckOutcome outcome;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return done[i].has_value(); });
      outcome = std::move(*done[i]);
      done[i].reset();
    }
    emit(i, std::move(outcome));
  }
  for (std::thread& thread : pool) thread.join();
}

}  // namespace

int RunCheck(Context& context, const std::vector<std::string>& paths, CheckForm form, int jobs) {
  bool any_failed = false;
  bool any_unreadable = false;
  Progress progress(context.progress);
  const bool list = form == CheckForm::kJson;
  if (list) Write(context.out, "[");
  const auto work = [&context, &paths, form](std::size_t i) {
    try {
      return CheckOne(context, paths[i], form);
    } catch (const std::bad_alloc&) {
      const std::string reason = "There is not enough memory to check the text.";
      CheckOutcome outcome;
      Diagnostic diagnostic;
      diagnostic.file = paths[i];
      diagnostic.reason = reason;
      outcome.err = FormatDiagnostic(diagnostic, context.color_err) + "\n";
      if (form != CheckForm::kText) outcome.out = CheckJson(paths[i], nullptr, kExitError, reason);
      return outcome;
    }
  };
  const auto emit = [&](std::size_t i, CheckOutcome&& outcome) {
    progress.Done();
    std::fwrite(outcome.log.data(), 1, outcome.log.size(), stderr);
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    if (list) Write(context.out, i == 0 ? "\n  " : ",\n  ");
    Write(context.out, outcome.out);
    if (form == CheckForm::kJsonLines) {
      Write(context.out, "\n");
      // One line per file as it is done: a reader of the stream sees each at once.
      std::fflush(context.out);
    }
    any_failed |= outcome.kind == CheckOutcome::kFailed;
    any_unreadable |= outcome.kind == CheckOutcome::kUnreadable;
    progress.Show("checked " + std::to_string(i + 1) + " of " + std::to_string(paths.size()) +
                  " files");
  };
  // Standard input named twice is read twice in turn, as cat does: never by two threads at once.
  if (std::count(paths.begin(), paths.end(), std::string("-")) > 1) jobs = 1;
  RunInOrder(paths.size(), jobs, work, emit);
  progress.Done();
  if (list) Write(context.out, paths.empty() ? "]\n" : "\n]\n");
  if (any_unreadable) return kExitError;
  return any_failed ? kExitNegative : kExitOk;
}

int RunFind(Context& context, const std::vector<std::string>& paths,
            const std::vector<std::string>& ids, bool json) {
  const std::set<std::string> wanted(ids.begin(), ids.end());
  const auto key = JsonKey;
  VRNOmxJsonArray asked;
  for (const std::string& id : ids) asked.PutString(VRNUnicodeString(id));
  const bool named = paths.size() > 1;
  std::size_t found = 0;
  int worst = kExitOk;
  for (const std::string& path : paths) {
    XCADMappingTable table;
    const int loaded = LoadTable(context, path, table, nullptr);
    if (loaded != kExitOk) {
      worst = std::max(worst, loaded);
      continue;
    }
    const std::string prefix = named ? DisplayName(path) + ": " : std::string();
    VRNOmxJsonArray matches;
    std::string line;
    for (auto& reference : table.GetReferences()) {
      const EntryFields entry = Fields(reference);
      if (wanted.count(entry.xcad_id) != 0 || wanted.count(entry.tesmo_id) != 0) {
        ++found;
        if (json) {
          VRNOmxJsonObject match;
          match.PutString(key("object"), VRNUnicodeString("reference"))
              .PutString(key("xCADId"), VRNUnicodeString(entry.xcad_id))
              .PutString(key("TesmoId"), VRNUnicodeString(entry.tesmo_id));
          matches.PutJsonObject(match);
        } else {
          line = prefix + "reference " + JsonQuote(entry.xcad_id) + " TesmoId " +
                 JsonQuote(entry.tesmo_id) + "\n";
          Write(context.out, line);
        }
      }
      for (auto& instance : reference.GetInstances()) {
        const EntryFields item = Fields(instance);
        if (wanted.count(item.xcad_id) == 0 && wanted.count(item.tesmo_id) == 0) continue;
        ++found;
        if (json) {
          VRNOmxJsonObject match;
          match.PutString(key("object"), VRNUnicodeString("instance"))
              .PutString(key("xCADId"), VRNUnicodeString(item.xcad_id))
              .PutString(key("TesmoId"), VRNUnicodeString(item.tesmo_id))
              .PutString(key("reference"), VRNUnicodeString(entry.xcad_id))
              .PutString(key("RefId"), VRNUnicodeString(item.ref_id));
          matches.PutJsonObject(match);
        } else {
          line = prefix + "instance " + JsonQuote(item.xcad_id) + " in reference " +
                 JsonQuote(entry.xcad_id) + " TesmoId " + JsonQuote(item.tesmo_id) + " RefId " +
                 JsonQuote(item.ref_id) + "\n";
          Write(context.out, line);
        }
      }
    }
    if (json) {
      // One object a line: one file gives one JSON document, several give JSON Lines.
      VRNOmxJsonObject document;
      document.PutString(key("file"), VRNUnicodeString(path))
          .PutJsonArray(key("ids"), asked)
          .PutJsonArray(key("matches"), matches);
      Write(context.out, document.ToString().Utf8());
      Write(context.out, "\n");
    }
  }
  if (worst != kExitOk) return worst;
  return found > 0 ? kExitOk : kExitNegative;
}

int RunPack(Context& context, const std::string& path) {
  VRNUnicodeString written;
  {
    XCADMappingTable table;
    const int loaded = LoadTable(context, path, table, nullptr);
    if (loaded != kExitOk) return loaded;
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
    const int loaded = LoadTable(context, path, table, nullptr);
    if (loaded != kExitOk) return loaded;
    written = XCADMappingParser::TranslateToString(table);
  }
  // The writer gives the envelope, or plain JSON when the envelope could not be made; a plain
  // text is left as it is.
  if (XCADMappingParser::IsEnvelope(written.Utf8())) {
    const HRESULT status = XCADMappingParser::TryDecompressMT(written);
    if (FAILED(status)) {
      ReportError(
          context, path,
          "The envelope written by the library does not open [" + StatusLabel(status) + "].");
      return kExitError;
    }
  }
  VRNUnicodeString pretty;
  {
    VRNOmxJsonObject document;
    const HRESULT status = document.LoadFromString(VRNOmxUTF8String(std::move(written)));
    if (FAILED(status)) {
      ReportError(context, path,
                  "The JSON written by the library does not load [" + StatusLabel(status) + "].");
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
    Diagnostic diagnostic;
    diagnostic.reason = "The library refused the CE stamp.";
    diagnostic.has_status = true;
    diagnostic.status = status;
    const std::string line = FormatDiagnostic(diagnostic, context.color_err) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kExitNegative;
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
      error = "the parameter '" + QuoteName(argument) + "' has no name";
      return false;
    }
    if (!names.insert(parameter.name).second) {
      error = "the parameter '" + QuoteName(parameter.name) + "' is given twice";
      return false;
    }
    parameters.push_back(std::move(parameter));
  }
  return true;
}

}  // namespace xcadmap
