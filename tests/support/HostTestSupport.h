// Host services that some tests need and that differ between hosts: starting and killing a
// process, redirecting a descriptor, limiting the size of the files a process may write, running
// without root, FIFOs, the peak memory of the process. Each host folder
// (tests/support/host/<host>/) implements them; CMake picks the folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace xcad::test::host {

/// A started process (a pid, or a process handle), or kNoProcess.
using ProcessId = std::intptr_t;
inline constexpr ProcessId kNoProcess = -1;

/// The file descriptor behind a C stream.
int DescriptorOf(std::FILE* stream);
/// A new descriptor on what `descriptor` refers to; -1 on failure.
int Duplicate(int descriptor);
/// Makes `target` refer to what `source` refers to; false on failure.
bool Redirect(int source, int target);
/// Closes a descriptor.
void Close(int descriptor);
/// The full path of the running test executable; the empty text when it cannot be had.
std::string ThisProgram();

/// Starts `arguments` (the program first) as a new process that inherits the environment and
/// the standard streams, without waiting for it. kNoProcess when it cannot be started.
ProcessId StartProcess(const std::vector<std::string>& arguments);

/// Waits for the process to end and reaps it: its exit status, or -1 when it did not exit by
/// itself (killed).
int WaitProcess(ProcessId process);

/// Ends the process at once, as a crash would (SIGKILL; TerminateProcess), and reaps it.
void KillProcess(ProcessId process);

/// Limits the size of the files this process may write to `bytes`; a write beyond it then
/// fails with an error (the signal that would end the process is ignored). False where the
/// host has no such limit.
bool LimitFileSize(std::uint64_t bytes);

/// True where LimitFileSize works.
bool CanLimitFileSize();

/// True where a folder without write permission refuses new files to the tests, if need be
/// after DropRootPrivileges in a child process.
bool FolderPermissionsApply();

/// Makes the process run as an unprivileged user when it runs as root, so that file
/// permissions apply to it. True when the process now runs without root privileges.
bool DropRootPrivileges();

/// Makes `path` read-only for everyone (`read_only`) or gives it back to its owner for writing
/// and to everyone for reading. False when the host refuses.
bool SetReadOnly(const std::string& path, bool read_only);

/// The most memory the process has held resident so far, in bytes; 0 where the host cannot tell.
std::uint64_t PeakResidentBytes();

/// Creates a FIFO (named pipe in the file system) at `path`. False where the host has none.
bool MakeFifo(const std::string& path);

}  // namespace xcad::test::host
