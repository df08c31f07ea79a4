// Host services of xcadmap. This is the one file of the tool that speaks to the operating
// system directly: POSIX calls on Linux, the C runtime's equivalents on Windows.
#include "Host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xcadmap::host {
namespace {

#if defined(_WIN32)
using StatBuffer = struct _stat64;
int OpenForReading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY); }
int Close(int fd) { return _close(fd); }
long long ReadSome(int fd, char* buffer, std::size_t size) {
  const unsigned int chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(size);
  return _read(fd, buffer, chunk);
}
int StatFd(int fd, StatBuffer* info) { return _fstat64(fd, info); }
int StatPath(const char* path, StatBuffer* info) { return _stat64(path, info); }
bool IsDirectory(const StatBuffer& info) { return (info.st_mode & _S_IFMT) == _S_IFDIR; }
bool IsRegular(const StatBuffer& info) { return (info.st_mode & _S_IFMT) == _S_IFREG; }
int Dup(int fd) { return _dup(fd); }
int Dup2(int from, int to) { return _dup2(from, to); }
bool MakePipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY | _O_NOINHERIT) == 0; }
void PrepareStandardInput() { _setmode(0, _O_BINARY); }
#else
using StatBuffer = struct stat;
int OpenForReading(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
int Close(int fd) { return close(fd); }
long long ReadSome(int fd, char* buffer, std::size_t size) { return read(fd, buffer, size); }
int StatFd(int fd, StatBuffer* info) { return fstat(fd, info); }
int StatPath(const char* path, StatBuffer* info) { return stat(path, info); }
bool IsDirectory(const StatBuffer& info) { return S_ISDIR(info.st_mode); }
bool IsRegular(const StatBuffer& info) { return S_ISREG(info.st_mode); }
int Dup(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }
int Dup2(int from, int to) { return dup2(from, to); }
bool MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // A larger pipe lets the logger hand over its long records in fewer, larger writes; a
  // refusal (a system limit) leaves the default size, which works as well.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  return true;
}
void PrepareStandardInput() {}
#endif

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
      StatBuffer info{};
      error = StatPath(folder.c_str(), &info) == 0 && IsDirectory(info) ? "is a directory"
                                                                        : std::strerror(open_error);
      return false;
    }
  }
  StatBuffer info{};
  std::size_t expected = 0;
  bool ok = true;
  if (StatFd(fd, &info) == 0) {
    if (IsDirectory(info)) {
      error = "is a directory";
      ok = false;
    } else if (IsRegular(info) && info.st_size > 0) {
      expected = static_cast<std::size_t>(info.st_size);
    }
  }
  if (ok) ok = ReadAll(fd, expected, text, error);
  if (!standard_input) Close(fd);
  return ok;
}

void SetEnv(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

void UnsetEnv(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

std::FILE* DetachResultStream() {
  std::cout.flush();
  std::fflush(stdout);
  const int results = Dup(1);
  if (results < 0) return nullptr;
#if defined(_WIN32)
  _setmode(results, _O_BINARY);
  std::FILE* stream = _fdopen(results, "wb");
#else
  std::FILE* stream = fdopen(results, "w");
#endif
  if (stream == nullptr) {
    Close(results);
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IOFBF, std::size_t{1} << 16);
  Dup2(2, 1);
  return stream;
}

std::string RestartSelf(int argc, char** argv) {
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
#if defined(_WIN32)
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "cannot find the program's own file";
  // The C runtime joins the arguments with spaces: quote those that need it.
  std::vector<std::string> quoted;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
      quoted.push_back(arg);
      continue;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    quoted.push_back(out);
  }
  std::vector<const char*> args;
  for (const std::string& arg : quoted) args.push_back(arg.c_str());
  args.push_back(nullptr);
  const intptr_t status = _spawnv(_P_WAIT, path, args.data());
  if (status < 0) return std::strerror(errno);
  std::exit(static_cast<int>(status));
#else
  (void)argc;
  execv("/proc/self/exe", argv);
  return std::strerror(errno);
#endif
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
