// Host primitives of xcadmap on Windows: the C runtime's descriptor calls, with UTF-8 paths and
// arguments converted to and from the system's UTF-16.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Host.h"
#include "HostSystem.h"

namespace xcadmap::host {
namespace {

std::wstring Wide(const char* utf8) {
  // A source length of -1 means "up to the terminator", and the terminator is counted in the
  // result. For a two-byte "é" the length is 2, one UTF-16 unit and the null, and the resize below
  // cuts the string back to 1. A result of 0 means failure and gives an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  // Measures first and converts second, as Wide does; here too the count includes the terminator,
  // which the last resize drops.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length - 1));
  return utf8;
}

void Fill(const struct _stat64& status, FileInfo& info) {
  info.is_directory = (status.st_mode & _S_IFMT) == _S_IFDIR;
  info.is_regular = (status.st_mode & _S_IFMT) == _S_IFREG;
  info.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The program's arguments as the system received them, in UTF-16.
std::vector<std::wstring> WideArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  // The list and its strings are one allocation, so each string is copied out before the single
  // LocalFree releases them all.
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (list == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.emplace_back(list[i]);
  LocalFree(list);
  return arguments;
}

}  // namespace

int OpenForReading(const char* path) {
  // Without _O_BINARY the runtime would turn CR LF into LF and take Ctrl-Z for the end of the
  // input.
  return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int Close(int fd) { return _close(fd); }

long long ReadSome(int fd, char* buffer, std::size_t size) {
  // _read takes an unsigned int count and refuses one above INT_MAX, so a request is cut to 1 GiB.
  // The short read does no harm, as ReadAll loops until the block is full or the input ends.
  const unsigned int chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(size);
  return _read(fd, buffer, chunk);
}

bool StatFd(int fd, FileInfo& info) {
  struct _stat64 status {};
  if (_fstat64(fd, &status) != 0) return false;
  Fill(status, info);
  return true;
}

bool StatPath(const char* path, FileInfo& info) {
  struct _stat64 status {};
  if (_wstat64(Wide(path).c_str(), &status) != 0) return false;
  Fill(status, info);
  return true;
}

bool IsTerminalFd(int fd) { return _isatty(fd) != 0; }

int TerminalColumns(int fd) {
  // _isatty also accepts character devices that are not consoles; for those the console query
  // below fails and the width is still 0.
  if (_isatty(fd) == 0) return 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const HANDLE handle = GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (!GetConsoleScreenBufferInfo(handle, &info)) return 0;
  // Both edges of the window are inclusive, hence the 1: Left 0 and Right 119 make 120 columns.
  // The visible window is measured, as the buffer behind it can be wider.
  return info.srWindow.Right - info.srWindow.Left + 1;
}
void PrepareStandardInput() { _setmode(0, _O_BINARY); }

void PrepareStandardOutput() { _setmode(1, _O_BINARY); }

std::vector<std::string> ArgumentsAsUtf8(int argc, char** argv) {
  // The narrow argv holds the arguments in the ANSI code page, which cannot carry every
  // character: take them from the UTF-16 command line instead.
  std::vector<std::string> arguments;
  for (const std::wstring& argument : WideArguments()) arguments.push_back(Utf8(argument.c_str()));
  // An empty list means the system could not split the command line; the narrow arguments are then
  // used as they are.
  if (arguments.empty()) arguments.assign(argv, argv + argc);
  return arguments;
}

std::FILE* OpenForWriting(const std::string& path) {
  return _wfopen(Wide(path.c_str()).c_str(), L"wb");
}

// The C runtime removes a variable that is given an empty value.
void UnsetEnv(const char* name) { _putenv_s(name, ""); }

}  // namespace xcadmap::host
