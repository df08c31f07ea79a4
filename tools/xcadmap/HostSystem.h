// The operating-system primitives under xcadmap's host services: one implementation per host
// (HostPosix.cpp, HostWindows.cpp), chosen by the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace xcadmap::host {

/// What the file system says of an open file or a path.
struct FileInfo {
  bool is_directory = false;
  bool is_regular = false;
  std::uint64_t size = 0;
};

/// Opens a file for reading in binary mode; `path` is UTF-8. A negative result sets errno.
int OpenForReading(const char* path);
int Close(int fd);
/// Reads up to `size` bytes; negative on error (errno set), 0 at the end.
long long ReadSome(int fd, char* buffer, std::size_t size);
bool StatFd(int fd, FileInfo& info);
/// `path` is UTF-8.
bool StatPath(const char* path, FileInfo& info);
/// True when `fd` is a terminal.
bool IsTerminalFd(int fd);
/// Puts standard input into binary mode where the host has text modes.
void PrepareStandardInput();
/// Puts standard output into binary mode where the host has text modes.
void PrepareStandardOutput();

}  // namespace xcadmap::host
