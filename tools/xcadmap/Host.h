// The few services of the operating system that xcadmap needs: whole-file input, the standard
// streams, environment variables, capturing what the library writes to standard output, and
// starting the program again. Host.cpp holds what is common to every host; HostPosix.cpp and
// HostWindows.cpp hold the host-specific primitives, one of them chosen by the build.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xcadmap::host {

/// Reads the whole of `path` ("-" for standard input) into `text` in one go when the size is
/// known, else in large chunks. On failure returns false with a short reason in `error`
/// ("No such file or directory", "is a directory", ...).
bool ReadWholeInput(const std::string& path, std::string& text, std::string& error);

/// The program's arguments in UTF-8, whatever the host's own encoding of them.
std::vector<std::string> ArgumentsAsUtf8(int argc, char** argv);

/// Sets an environment variable of the process (before the library first reads it).
void SetEnv(const char* name, const char* value);
/// Removes an environment variable of the process.
void UnsetEnv(const char* name);
/// True when the variable is defined, whatever its value.
bool HasEnv(const char* name);

/// Separates the tool's results from the library's own output. Returns a stream on the
/// original standard output, for the results; afterwards file descriptor 1 (where the library's
/// logger writes) designates standard error, so that no diagnostic line can mix into a result.
/// Returns null when the streams cannot be rearranged.
std::FILE* DetachResultStream();

/// Starts this program again with the same arguments and the current environment. Returns only
/// when that fails, with the reason; on success the process becomes (or waits for and exits
/// with the status of) the new one.
std::string RestartSelf(int argc, char** argv);

/// Routes what the process writes to standard output (file descriptor 1) into `sink`, chunk by
/// chunk, from Start until Stop. The chunks are delivered on a reader thread, so that writers
/// never block on a full pipe however much they write.
class StdoutCapture {
 public:
  explicit StdoutCapture(std::function<void(std::string_view)> sink);
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  /// Redirects file descriptor 1 into the capture; false (nothing changed) on failure.
  bool Start();
  /// Flushes standard output, restores file descriptor 1 and waits until every captured byte
  /// was delivered to the sink. Does nothing when not started.
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xcadmap::host
