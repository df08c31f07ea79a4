#include "XCADLogger.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "XCADLoggerInternal.h"
#include "XCADProcessSwitchesInternal.h"

namespace {

// The installed sink. `installed` lets log() skip the lock entirely when there is none (the
// common case); the lock keeps a sink from being removed while a thread is inside it.
struct SinkSlot {
  std::atomic<bool> installed{false};
  std::shared_mutex lock;
  // Whether the installed sink wants only the lines that explain a refusal.
  std::atomic<bool> refusals_only{false};
  XCADLogSink sink = nullptr;
  void* context = nullptr;
};

SinkSlot& Slot() {
  static SinkSlot slot;
  return slot;
}

bool SinkInstalled() { return Slot().installed.load(std::memory_order_acquire); }

// Whether this thread is running the sink. Taking the shared lock again there could deadlock
// behind a waiting SetSink, and a sink that logs would call itself without end.
thread_local bool inside_sink = false;

// Hands the line to the sink when one is installed (a line logged by the sink itself, or a
// trace line for a sink of refusals only, is dropped); false when there is none.
bool SendToSink(const VRNUnicodeString& message, const VRNUnicodeString& label, bool refusal) {
  if (!SinkInstalled()) return false;
  if (inside_sink) return true;
  SinkSlot& slot = Slot();
  std::shared_lock guard(slot.lock);
  if (slot.sink == nullptr) return false;
  if (!refusal && slot.refusals_only.load(std::memory_order_relaxed)) return true;
  struct Inside {
    Inside() { inside_sink = true; }
    ~Inside() { inside_sink = false; }
  } inside;
  slot.sink(slot.context, label, message);
  return true;
}

// A line to the sink, or else to standard output when the logger is active.
void Deliver(const VRNUnicodeString& message, const VRNUnicodeString& label, bool refusal) {
  try {
    if (SendToSink(message, label, refusal)) return;
  } catch (...) {
    // A sink that throws loses its line; the caller's operation goes on.
    return;
  }
  if (!XCADLogger::IsActive()) return;
  std::string line = "[PrdXCADLog]";
  if (!label.IsEmpty()) {
    line += '[';
    line += label.Utf8();
    line += ']';
  }
  line += message.Utf8();
  // The line is written as one narrow text, which ends at its first NUL character: a label
  // that holds one cuts the line there, its bracket and the message included.
  line.resize(std::min(line.size(), line.find('\0')));
  line += '\n';
  // One write per line, so that lines from several threads do not interleave within a line.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

namespace xcad::diagnostics {

bool LogLinesWanted() {
  if (SinkInstalled()) return !Slot().refusals_only.load(std::memory_order_acquire);
  return XCADLogger::IsActive();
}

bool RefusalLinesWanted() { return XCADLogger::IsActive() || SinkInstalled(); }

void LogRefusal(const VRNUnicodeString& message, const VRNUnicodeString& label) {
  Deliver(message, label, true);
}

}  // namespace xcad::diagnostics

bool XCADLogger::IsActive() {
  // "ActivateXCADLogger" is read once, on first use, even when several threads make the first
  // call.
  return xcad::system::IsSwitchDefined(xcad::system::SwitchId::kActivateXCADLogger);
}

void XCADLogger::SetSink(XCADLogSink sink, void* context) {
  SetSink(sink, context, XCADLogLines::kAll);
}

void XCADLogger::SetSink(XCADLogSink sink, void* context, XCADLogLines lines) {
  if (inside_sink) return;
  SinkSlot& slot = Slot();
  std::unique_lock guard(slot.lock);
  slot.sink = sink;
  slot.context = sink != nullptr ? context : nullptr;
  slot.refusals_only.store(sink != nullptr && lines == XCADLogLines::kRefusals,
                           std::memory_order_release);
  slot.installed.store(sink != nullptr, std::memory_order_release);
}

void XCADLogger::log(VRNUnicodeString message, VRNUnicodeString label) {
  Deliver(message, label, false);
}
