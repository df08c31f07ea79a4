/*
 * Turns each report into one cleaned line, writes it to standard error and passes the same entry
 * to the installed hook. The entry is built before the mutex is taken. Writing, calling the hook
 * and exchanging hooks happen under that mutex, so lines do not mix and a hook is not replaced
 * while it runs.
 */
#include "VRNOmx.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "StatusBoundaryInternal.h"

namespace {

std::mutex& TraceMutex() {
  static std::mutex mutex;
  return mutex;
}

VRNOmxErrorTraceHook& TraceHook() {
  static VRNOmxErrorTraceHook hook;
  return hook;
}

// Keeps the trace one line per call: control characters become spaces.
std::string OneLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  for (char& c : line) {
    // Without the cast, bytes of 0x80 and above could be negative where char is signed, and
    // non-ASCII text would be blanked.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return line;
}

std::string BaseName(const char* path) {
  if (path == nullptr) return std::string();
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return OneLine(base);
}

}  // namespace

void VRNOmx::LogError(int severity, const char* file, int line, const char* tag, const char* text) {
  // The trace is best effort: a report that cannot be built is dropped, never thrown.
  xcad::ActionBoundary([&] {
    VRNOmxErrorEntry entry;
    entry.severity = severity;
    entry.file = BaseName(file);
    entry.line = line;
    entry.tag = OneLine(tag);
    entry.text = OneLine(text);
    entry.formatted = "[VRNOmx] severity " + std::to_string(severity) + " " + entry.tag + ": " +
                      entry.text + " (" + entry.file + ":" + std::to_string(line) + ")";
    std::lock_guard<std::mutex> lock(TraceMutex());
    std::fprintf(stderr, "%s\n", entry.formatted.c_str());
    std::fflush(stderr);
    // Runs with the trace mutex held, which is not recursive: a hook must not call LogError or
    // SetErrorTraceHook.
    if (TraceHook()) TraceHook()(entry);
  });
}

void VRNOmx::LogError(int severity, const char* file, int line, const char* tag,
                      const VRNUnicodeString& text) {
  LogError(severity, file, line, tag, text.ConvertToChar());
}

VRNOmxErrorTraceHook VRNOmx::SetErrorTraceHook(VRNOmxErrorTraceHook hook) {
  std::lock_guard<std::mutex> lock(TraceMutex());
  return std::exchange(TraceHook(), std::move(hook));
}
