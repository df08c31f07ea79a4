// Host primitives of xcadmap on POSIX systems.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Host.h"
#include "HostSystem.h"

namespace xcadmap::host {
namespace {

// Serves both stat calls. A pipe or a terminal sets neither flag, and ReadWholeInput looks at the
// size only for regular files. A negative st_size becomes 0 rather than a huge unsigned number.
void Fill(const struct stat& status, FileInfo& info) {
  info.is_directory = S_ISDIR(status.st_mode);
  info.is_regular = S_ISREG(status.st_mode);
  info.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

}  // namespace

int OpenForReading(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
int Close(int fd) { return close(fd); }
// May return fewer bytes than asked for: ReadAll calls again until it gets 0, and retries when a
// signal interrupts the call (EINTR).
long long ReadSome(int fd, char* buffer, std::size_t size) { return read(fd, buffer, size); }

bool StatFd(int fd, FileInfo& info) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  Fill(status, info);
  return true;
}

bool StatPath(const char* path, FileInfo& info) {
  struct stat status {};
  if (stat(path, &status) != 0) return false;
  Fill(status, info);
  return true;
}

bool IsTerminalFd(int fd) { return isatty(fd) == 1; }

// The result is 0 in three cases: no terminal, a failed query, and a terminal that reports its own
// width as 0.
int TerminalColumns(int fd) {
  if (isatty(fd) != 1) return 0;
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// Descriptors pass bytes through unchanged on POSIX, so neither stream has a mode to set.
void PrepareStandardInput() {}

void PrepareStandardOutput() {}

std::vector<std::string> ArgumentsAsUtf8(int argc, char** argv) {
  // Arguments arrive as the bytes the user typed, UTF-8 in the usual locales.
  return std::vector<std::string>(argv, argv + argc);
}

std::FILE* OpenForWriting(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

void UnsetEnv(const char* name) { unsetenv(name); }

}  // namespace xcadmap::host
