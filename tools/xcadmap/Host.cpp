// Host services of xcadmap that do not depend on the operating system, on the primitives of
// HostSystem.h (HostPosix.cpp on Linux, HostWindows.cpp on Windows).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>
#include <vector>

#include "Host.h"
#include "HostSystem.h"

namespace xcadmap::host {
namespace {

// Reads until end of input, appending to `text`; `expected` is the size announced by the file
// system (0 when unknown), so that a regular file is read into one allocation.
bool ReadAll(int fd, std::size_t expected, std::string& text, std::string& error) {
  std::size_t used = 0;
  try {
    text.resize(expected > 0 ? expected + 1 : std::size_t{1} << 20);
    for (;;) {
      if (used == text.size()) text.resize(text.size() * 2);
      const long long got = ReadSome(fd, text.data() + used, text.size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        text.clear();
        return false;
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    text.resize(used);
  } catch (const std::bad_alloc&) {
    text = std::string();
    error = "too large to hold in memory";
    return false;
  } catch (const std::length_error&) {
    text = std::string();
    error = "too large to hold in memory";
    return false;
  }
  return true;
}

}  // namespace

bool ReadWholeInput(const std::string& path, std::string& text, std::string& error) {
  const bool standard_input = path == "-";
  int fd = 0;
  if (standard_input) {
    PrepareStandardInput();
  } else {
    fd = OpenForReading(path.c_str());
    if (fd < 0) {
      const int open_error = errno;
      // Windows refuses to open a folder at all: say what it is rather than "access denied".
      // (Its stat refuses a trailing separator, hence the trimmed name.)
      std::string folder = path;
      while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
      FileInfo info;
      error = StatPath(folder.c_str(), info) && info.is_directory ? "is a directory"
                                                                  : std::strerror(open_error);
      return false;
    }
  }
  FileInfo info;
  std::size_t expected = 0;
  bool ok = true;
  if (StatFd(fd, info)) {
    if (info.is_directory) {
      error = "is a directory";
      ok = false;
    } else if (info.is_regular && info.size > 0) {
      expected = static_cast<std::size_t>(info.size);
    }
  }
  if (ok) ok = ReadAll(fd, expected, text, error);
  if (!standard_input) Close(fd);
  return ok;
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

std::FILE* DetachResultStream() {
  std::cout.flush();
  std::fflush(stdout);
  const int results = Dup(1);
  if (results < 0) return nullptr;
  std::FILE* stream = OpenResultStream(results);
  if (stream == nullptr) {
    Close(results);
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IOFBF, std::size_t{1} << 16);
  Dup2(2, 1);
  return stream;
}

struct StdoutCapture::State {
  std::function<void(std::string_view)> sink;
  int saved = -1;
  int read_end = -1;
  std::thread reader;
};

StdoutCapture::StdoutCapture(std::function<void(std::string_view)> sink)
    : state_(std::make_unique<State>()) {
  state_->sink = std::move(sink);
}

StdoutCapture::~StdoutCapture() { Stop(); }

bool StdoutCapture::Start() {
  if (state_->saved >= 0) return true;
  std::cout.flush();
  std::fflush(stdout);
  int fds[2] = {-1, -1};
  if (!MakePipe(fds)) return false;
  const int saved = Dup(1);
  if (saved < 0 || Dup2(fds[1], 1) < 0) {
    if (saved >= 0) Close(saved);
    Close(fds[0]);
    Close(fds[1]);
    return false;
  }
  Close(fds[1]);
  state_->saved = saved;
  state_->read_end = fds[0];
  State* state = state_.get();
  state_->reader = std::thread([state] {
    std::vector<char> buffer(std::size_t{1} << 20);
    bool deliver = true;
    for (;;) {
      const long long got = ReadSome(state->read_end, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      // Keep draining after a failure of the sink, so that the writer never blocks.
      if (!deliver) continue;
      try {
        state->sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      } catch (...) {
        deliver = false;
      }
    }
  });
  return true;
}

void StdoutCapture::Stop() {
  if (state_->saved < 0) return;
  std::cout.flush();
  std::fflush(stdout);
  // Restoring descriptor 1 drops the last write end of the pipe: the reader sees the end.
  Dup2(state_->saved, 1);
  Close(state_->saved);
  state_->saved = -1;
  if (state_->reader.joinable()) state_->reader.join();
  Close(state_->read_end);
  state_->read_end = -1;
}

}  // namespace xcadmap::host
