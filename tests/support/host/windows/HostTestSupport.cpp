// Windows host services of the tests.
#include "HostTestSupport.h"

#include <io.h>
#include <windows.h>
#include <psapi.h>

#include <vector>

namespace xcad::test::host {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
  if (count > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  }
  return wide;
}

}  // namespace

std::string ThisProgram() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  const int count = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(count > 0 ? count : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, narrow.data(), count, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

ProcessId StartProcess(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return kNoProcess;
  // The tests pass no argument holding a quote: quoting each one is enough.
  std::wstring command;
  for (const std::string& argument : arguments) {
    if (!command.empty()) command += L' ';
    command += L'"' + Wide(argument) + L'"';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return kNoProcess;
  }
  CloseHandle(process.hThread);
  return reinterpret_cast<ProcessId>(process.hProcess);
}

int WaitProcess(ProcessId process) {
  HANDLE handle = reinterpret_cast<HANDLE>(process);
  WaitForSingleObject(handle, INFINITE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(handle, &code);
  CloseHandle(handle);
  // KillProcess ends a process with this code, which a test never exits with.
  if (!known || code == 0xDEAD) return -1;
  return static_cast<int>(code);
}

void KillProcess(ProcessId process) {
  TerminateProcess(reinterpret_cast<HANDLE>(process), 0xDEAD);
  WaitProcess(process);
}

// Windows has no limit on the size of the files a process writes.
bool LimitFileSize(std::uint64_t) { return false; }
bool CanLimitFileSize() { return false; }

// A folder's read-only attribute does not stop files being created in it.
bool FolderPermissionsApply() { return false; }
bool DropRootPrivileges() { return false; }

bool SetReadOnly(const std::string& path, bool read_only) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD updated = read_only ? (attributes | FILE_ATTRIBUTE_READONLY)
                                  : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  return SetFileAttributesW(wide.c_str(), updated) != 0;
}

// Named pipes do not live in folders on Windows.
bool MakeFifo(const std::string&) { return false; }

int DescriptorOf(std::FILE* stream) { return _fileno(stream); }

int Duplicate(int descriptor) { return _dup(descriptor); }

bool Redirect(int source, int target) { return _dup2(source, target) == 0; }

void Close(int descriptor) { _close(descriptor); }

std::uint64_t PeakResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

}  // namespace xcad::test::host
