// Host services of xcadmap that do not depend on the operating system, on the primitives of
// HostSystem.h (HostPosix.cpp on Linux, HostWindows.cpp on Windows).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <vector>

#include "Host.h"
#include "HostSystem.h"
#include "Text.h"

namespace xcadmap::host {
namespace {

std::string LimitError(std::uint64_t limit) {
  return "larger than the input limit of " + FormatSize(limit) + " (--max-input SIZE raises it)";
}

// Reads until end of input, appending to `text`; `expected` is the size announced by the file
// system (0 when unknown), so that a regular file is read into one allocation.
// The buffer of a stream grows by doubling up to one byte over the limit: a byte more than the
// limit allows is how an overlong stream is told, and no more is ever taken.
bool ReadAll(int fd, std::size_t expected, std::uint64_t limit, std::string& text,
             std::string& error, const std::function<void(std::uint64_t)>& progress) {
  std::size_t used = 0;
  const std::uint64_t cap = limit < SIZE_MAX - 1 ? limit + 1 : SIZE_MAX - 1;
  try {
    text.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(expected > 0 ? expected + 1 : std::size_t{1} << 20, cap)));
    for (;;) {
      if (used == text.size()) {
        if (used >= cap) {
          text = std::string();
          error = LimitError(limit);
          return false;
        }
        text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(text.size() * 2, cap)));
      }
      const long long got = ReadSome(fd, text.data() + used, text.size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        text.clear();
        return false;
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
      if (progress) progress(used);
    }
    if (used > limit) {
      text = std::string();
      error = LimitError(limit);
      return false;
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

bool ReadWholeInput(const std::string& path, std::uint64_t limit, std::string& text,
                    std::string& error, const std::function<void(std::uint64_t)>& progress) {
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
    } else if (info.is_regular && info.size > limit) {
      error = LimitError(limit);
      ok = false;
    } else if (info.is_regular && info.size > 0) {
      expected = static_cast<std::size_t>(info.size);
    }
  }
  if (ok) ok = ReadAll(fd, expected, limit, text, error, progress);
  if (!standard_input) Close(fd);
  return ok;
}

bool IsTerminal(int fd) { return IsTerminalFd(fd); }

std::FILE* ResultStream() {
  PrepareStandardOutput();
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
  return stdout;
}

}  // namespace xcadmap::host
