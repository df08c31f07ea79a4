// The few services of the operating system that xcadmap needs: whole-file input, the standard
// streams and environment variables. Host.cpp holds what is common to
// every host; HostPosix.cpp and HostWindows.cpp hold the host-specific primitives, one of them
// chosen by the build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace xcadmap::host {

/// Reads the whole of `path` ("-" for standard input) into `text` in one go when the size is
/// known, else in large chunks. A named pipe is read like standard input: the call waits for
/// its writer. An input of more than `limit` bytes is refused before it is held: a regular file
/// by its size, a stream once `limit` bytes were read. `progress`, when given, is told the bytes
/// read so far after each chunk. On failure returns false with a short reason in `error`
/// ("No such file or directory", "Is a directory", "The text is larger than the input limit of
/// 1 GiB."); `over_limit`, when given, tells whether the input was refused for its size.
bool ReadWholeInput(const std::string& path, std::uint64_t limit, std::string& text,
                    std::string& error,
                    const std::function<void(std::uint64_t)>& progress = nullptr,
                    bool* over_limit = nullptr);

/// True when `fd` (0, 1 or 2) is a terminal.
bool IsTerminal(int fd);

/// The width in columns of the terminal at `fd` (1 or 2), or 0 when it is not a terminal or
/// does not tell.
int TerminalColumns(int fd);

/// The program's arguments in UTF-8, whatever the host's own encoding of them.
std::vector<std::string> ArgumentsAsUtf8(int argc, char** argv);

/// Removes an environment variable of the process (before the library first reads it).
void UnsetEnv(const char* name);

/// Standard output set up for the results: binary (no line-ending translation) and fully
/// buffered.
std::FILE* ResultStream();

/// Opens `path` (UTF-8) for writing in binary mode, replacing what it held; null with errno set
/// on failure.
std::FILE* OpenForWriting(const std::string& path);

}  // namespace xcadmap::host
