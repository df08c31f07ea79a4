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
  return "The text is larger than the input limit of " + FormatSize(limit) + ".";
}

// Reads until end of input into `text`; `expected` is the size announced by the file system (0
// when unknown), so that a regular file is read into one allocation and handed over as it is.
// Input beyond that goes into further blocks, each twice the size of the one before (at most
// kLargestBlock), put together once the end is reached: the bytes are never held twice but for
// one block while they are put together, and no block takes more than one byte over the limit
// (a byte more than the limit allows is how an overlong input is told).
bool ReadAll(int fd, std::size_t expected, std::uint64_t limit, std::string& text,
             std::string& error, const std::function<void(std::uint64_t)>& progress) {
  constexpr std::size_t kFirstBlock = std::size_t{1} << 16;
  constexpr std::size_t kLargestBlock = std::size_t{1} << 26;
  const std::uint64_t cap = limit < SIZE_MAX - 1 ? limit + 1 : SIZE_MAX - 1;
  std::vector<std::string> blocks;
  std::uint64_t used = 0;
  const auto refuse = [&](const std::string& reason) {
    blocks.clear();
    text = std::string();
    error = reason;
    return false;
  };
  try {
    std::size_t filled = 0;  // bytes in the last block
    for (;;) {
      if (blocks.empty() || filled == blocks.back().size()) {
        if (used >= cap) return refuse(LimitError(limit));
        const std::size_t wanted = blocks.empty()
                                       ? (expected > 0 ? expected + 1 : kFirstBlock)
                                       : std::min(blocks.back().size() * 2, kLargestBlock);
        blocks.emplace_back();
        blocks.back().resize(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, cap - used)));
        filled = 0;
      }
      std::string& block = blocks.back();
      const long long got = ReadSome(fd, block.data() + filled, block.size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        return refuse(std::strerror(errno));
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
      used += static_cast<std::uint64_t>(got);
      if (progress) progress(used);
    }
    if (used > limit) return refuse(LimitError(limit));
    blocks.back().resize(filled);
    if (blocks.size() == 1) {
      text = std::move(blocks.front());
      return true;
    }
    text = std::string();
    text.reserve(static_cast<std::size_t>(used));
    for (std::string& block : blocks) {
      text += block;
      block = std::string();
    }
  } catch (const std::bad_alloc&) {
    return refuse("The text is too large to hold in memory.");
  } catch (const std::length_error&) {
    return refuse("The text is too large to hold in memory.");
  }
  return true;
}

}  // namespace

bool ReadWholeInput(const std::string& path, std::uint64_t limit, std::string& text,
                    std::string& error, const std::function<void(std::uint64_t)>& progress,
                    bool* over_limit) {
  if (over_limit != nullptr) *over_limit = false;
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
      error = StatPath(folder.c_str(), info) && info.is_directory ? "Is a directory"
                                                                  : std::strerror(open_error);
      return false;
    }
  }
  FileInfo info;
  std::size_t expected = 0;
  bool ok = true;
  if (StatFd(fd, info)) {
    if (info.is_directory) {
      error = "Is a directory";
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
  if (!ok && over_limit != nullptr) *over_limit = error == LimitError(limit);
  return ok;
}

bool IsTerminal(int fd) { return IsTerminalFd(fd); }

std::FILE* ResultStream() {
  PrepareStandardOutput();
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
  return stdout;
}

}  // namespace xcadmap::host
