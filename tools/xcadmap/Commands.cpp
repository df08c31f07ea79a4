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

#include "Host.h"
#include "MappingInput.h"
#include "Progress.h"
#include "StoredText.h"
#include "TableFields.h"
#include "Text.h"
#include "VRNOmxJsonObject.h"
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

// Reads the whole input within the limit; on failure answers false with the reason.
bool ReadInput(const Context& context, const std::string& path, bool show_progress,
               std::string& text, std::string& error) {
  Progress progress(show_progress && context.progress);
  const std::string name = DisplayName(path);
  const bool ok = host::ReadWholeInput(path, context.max_input, text, error,
                                       [&progress, &name](std::uint64_t done) {
                                         progress.Show("reading " + name + ": " + FormatSize(done));
                                       });
  progress.Done();
  if (!ok) return false;
  xcadtools::TrimToStoredText(text);
  // An envelope announces the size of the text it holds: a text over the limit is refused before
  // the library allocates it.
  XCADMappingParser::EnvelopeAnnouncement announced;
  if (XCADMappingParser::IsEnvelope(text, announced) && announced.size > context.max_input) {
    text = std::string();
    error = "the envelope holds " + FormatSize(announced.size) + ", over the input limit of " +
            FormatSize(context.max_input) + " (--max-input SIZE raises it)";
    return false;
  }
  return true;
}

// "NAME:LINE:COLUMN" when the read stopped at a known place, else "NAME".
std::string Place(const std::string& path, const LoadResult& result) {
  std::string place = DisplayName(path);
  if (result.line > 0) {
    char position[32];
    std::snprintf(position, sizeof position, ":%d:%d", result.line, result.column);
    place += position;
  }
  return place;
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

}  // namespace

void InstallLogSink() { XCADLogger::SetSink(&WriteLogLine, nullptr); }

bool LoadTable(const Context& context, const std::string& path, XCADMappingTable& table,
               LoadResult* loaded) {
  std::string text;
  std::string error;
  if (!ReadInput(context, path, /*show_progress=*/true, text, error)) {
    ReportError(path, error);
    return false;
  }
  LoadResult result = LoadMappingText(std::move(text), table);
  const bool ok = result.ok();
  if (!ok) {
    std::fprintf(stderr, "xcadmap: %s: %s [%s]\n", Place(path, result).c_str(),
                 ReasonWithElement(result).c_str(), StatusText(result.status).c_str());
  }
  if (loaded != nullptr) *loaded = std::move(result);
  return ok;
}

void ReportError(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "xcadmap: %s: %s\n", DisplayName(name).c_str(), reason.c_str());
}

int RunShow(Context& context, const std::string& path, ShowForm form) {
  XCADMappingTable table;
  LoadResult result;
  if (!LoadTable(context, path, table, &result)) return kExitError;
  auto& references = table.GetReferences();
  const std::size_t instances = CountInstances(table);
  bool has_root = false;
  const std::string root_id = RootId(table, has_root);
  const int version = result.version;
  std::FILE* out = context.out;
  if (form == ShowForm::kJson) {
    std::string text = "{\"file\": " + JsonQuote(path == "-" ? "-" : path);
    text += ", \"version\": " + std::to_string(version);
    text += result.envelope ? ", \"envelope\": true" : ", \"envelope\": false";
    text += ", \"counts\": {\"references\": " + std::to_string(references.size()) +
            ", \"instances\": " + std::to_string(instances) + "}";
    text += ", \"root\": " + (has_root ? JsonQuote(root_id) : std::string("null"));
    text += ",\n \"References\": [";
    bool first = true;
    for (auto& reference : references) {
      text += first ? "\n  " : ",\n  ";
      first = false;
      AppendFieldsJson(text, Fields(reference), /*instance=*/false);
      text += ", \"Instances\": [";
      bool first_instance = true;
      for (auto& instance : reference.GetInstances()) {
        text += first_instance ? "\n    " : ",\n    ";
        first_instance = false;
        AppendFieldsJson(text, Fields(instance), /*instance=*/true);
        text += "}";
      }
      text += first_instance ? "]}" : "\n  ]}";
      // Written reference by reference, so that a large table never needs all of its text.
      Write(out, text);
      text.clear();
    }
    text += first ? "]}\n" : "\n]}\n";
    Write(out, text);
    return kExitOk;
  }
  std::fprintf(out, "file: %s\n", DisplayName(path).c_str());
  std::fprintf(out, "format version: %d\n", version);
  std::fprintf(out, "envelope: %s\n", result.envelope ? "yes" : "no");
  std::fprintf(out, "references: %zu\n", static_cast<std::size_t>(references.size()));
  std::fprintf(out, "instances: %zu\n", instances);
  std::fprintf(out, "root reference: %s\n", has_root ? ShownValue(root_id).c_str() : "(none)");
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

std::string CheckJson(const std::string& path, const LoadResult* result, const std::string& error) {
  std::string entry = "  {\"file\": " + JsonQuote(path);
  if (result == nullptr) {
    entry +=
        ", \"ok\": false, \"status\": null, \"statusName\": null, \"kind\": null, \"reason\": " +
        JsonQuote(error) + ", \"xcadId\": \"\", \"line\": 0, \"column\": 0}";
    return entry;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result->status));
  entry += result->ok() ? ", \"ok\": true" : ", \"ok\": false";
  entry += ", \"status\": " + JsonQuote(hex) +
           ", \"statusName\": " + JsonQuote(StatusName(result->status)) +
           ", \"kind\": " + JsonQuote(result->kind);
  entry += ", \"reason\": " + JsonQuote(result->reason);
  entry += ", \"xcadId\": " + JsonQuote(result->xcad_id);
  entry += ", \"line\": " + std::to_string(result->line);
  entry += ", \"column\": " + std::to_string(result->column) + "}";
  return entry;
}

CheckOutcome CheckOne(const Context& context, const std::string& path, bool json) {
  CheckOutcome outcome;
  std::string text;
  std::string error;
  if (!ReadInput(context, path, /*show_progress=*/false, text, error)) {
    outcome.err = "xcadmap: " + DisplayName(path) + ": " + error + "\n";
    if (json) outcome.out = CheckJson(path, nullptr, error);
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
    outcome.out = CheckJson(path, &result, "");
  } else if (result.ok()) {
    outcome.out = DisplayName(path) + ": OK\n";
  } else {
    outcome.out = Place(path, result) + ": FAILED " + StatusText(result.status) + ": " +
                  ReasonWithElement(result) + "\n";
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

int RunCheck(Context& context, const std::vector<std::string>& paths, bool json, int jobs) {
  bool any_failed = false;
  bool any_unreadable = false;
  Progress progress(context.progress);
  if (json) Write(context.out, "[");
  const auto work = [&context, &paths, json](std::size_t i) {
    try {
      return CheckOne(context, paths[i], json);
    } catch (const std::bad_alloc&) {
      CheckOutcome outcome;
      outcome.err = "xcadmap: " + DisplayName(paths[i]) + ": not enough memory\n";
      if (json) outcome.out = CheckJson(paths[i], nullptr, "not enough memory");
      return outcome;
    }
  };
  const auto emit = [&](std::size_t i, CheckOutcome&& outcome) {
    progress.Done();
    std::fwrite(outcome.log.data(), 1, outcome.log.size(), stderr);
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    if (json) Write(context.out, i == 0 ? "\n" : ",\n");
    Write(context.out, outcome.out);
    any_failed |= outcome.kind == CheckOutcome::kFailed;
    any_unreadable |= outcome.kind == CheckOutcome::kUnreadable;
    progress.Show("checked " + std::to_string(i + 1) + " of " + std::to_string(paths.size()) +
                  " files");
  };
  // Standard input named twice is read twice in turn, as cat does: never by two threads at once.
  if (std::count(paths.begin(), paths.end(), std::string("-")) > 1) jobs = 1;
  RunInOrder(paths.size(), jobs, work, emit);
  progress.Done();
  if (json) Write(context.out, paths.empty() ? "]\n" : "\n]\n");
  if (any_unreadable) return kExitError;
  return any_failed ? kExitNegative : kExitOk;
}

int RunFind(Context& context, const std::string& path, const std::vector<std::string>& ids) {
  XCADMappingTable table;
  if (!LoadTable(context, path, table, nullptr)) return kExitError;
  const std::set<std::string> wanted(ids.begin(), ids.end());
  std::size_t found = 0;
  std::string line;
  for (auto& reference : table.GetReferences()) {
    const EntryFields entry = Fields(reference);
    if (wanted.count(entry.xcad_id) != 0 || wanted.count(entry.tesmo_id) != 0) {
      ++found;
      line =
          "reference " + JsonQuote(entry.xcad_id) + " TesmoId " + JsonQuote(entry.tesmo_id) + "\n";
      Write(context.out, line);
    }
    for (auto& instance : reference.GetInstances()) {
      const EntryFields item = Fields(instance);
      if (wanted.count(item.xcad_id) == 0 && wanted.count(item.tesmo_id) == 0) continue;
      ++found;
      line = "instance " + JsonQuote(item.xcad_id) + " in reference " + JsonQuote(entry.xcad_id) +
             " TesmoId " + JsonQuote(item.tesmo_id) + " RefId " + JsonQuote(item.ref_id) + "\n";
      Write(context.out, line);
    }
  }
  return found > 0 ? kExitOk : kExitNegative;
}

int RunPack(Context& context, const std::string& path) {
  VRNUnicodeString written;
  {
    XCADMappingTable table;
    if (!LoadTable(context, path, table, nullptr)) return kExitError;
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
    if (!LoadTable(context, path, table, nullptr)) return kExitError;
    written = XCADMappingParser::TranslateToString(table);
  }
  // The writer gives the envelope, or plain JSON when the envelope could not be made; a plain
  // text is left as it is.
  if (XCADMappingParser::IsEnvelope(written.Utf8())) {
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
