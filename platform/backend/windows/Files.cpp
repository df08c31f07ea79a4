// Windows file services of the settings and preference repositories. Paths cross the
// boundary as UTF-8 and are handed to the wide-character file API.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BackendFilesInternal.h"

namespace xcad::backend {
namespace {

// Reads files under a size bound, replaces them whole, moves them aside, lists, removes and locks
// them, through one stateless object that HostFileSystem hands out. A save runs through
// MakeFolders, a uniquely named temporary file, WriteAll, a flush and a rename, so the target name
// is not given to a half-written file. Failures travel as the thread's last error until ErrorText
// puts it into a message, which is why cleanup calls such as CloseHandle and DeleteFileW come
// after the message is built. Reads and replacements wait out short refusals in RetryWhileBusy.
constexpr const char* kApplicationFolder = "XCADSession";

// Shared by all threads of the process. The atomic increment gives two concurrent saves different
// temporary names, even for the same target.
std::atomic<unsigned long> g_temp_counter{0};

// Converts in two passes, the first only measuring. The length is passed explicitly, so the count
// covers no terminator: the two UTF-8 bytes of "é" give a count of 1. A failed measurement yields
// an empty string.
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

// The length -1 makes the system count the terminator too: "abc" measures 4, and the final resize
// drops the result to 3 characters. A count of 0 is a failure and 1 is the terminator alone; both
// give an empty string.
std::string Utf8(const wchar_t* text) {
  if (text == nullptr || *text == L'\0') return std::string();
  const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), count, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(count - 1));
  return narrow;
}

// Reads the thread's last error, so it must run before any other system call that could overwrite
// the code of the failure being reported.
std::string ErrorText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": system error " + std::to_string(GetLastError());
}

bool IsFolder(const std::string& path) {
  // Invalid attributes have every bit set, the directory bit included, so that value must be ruled
  // out before the bit is tested.
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates missing parents first, by recursion. For "C:\a\b" the parent is "C:\a"; there the
// separator follows the colon, so the recursion stops, and "C:\a" and then "C:\a\b" are created.
bool MakeFolders(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty settings folder";
    return false;
  }
  if (IsFolder(path)) return true;
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos && separator > 0 && path[separator - 1] != ':') {
    if (!MakeFolders(path.substr(0, separator), error)) return false;
  }
  // Another process may create the same folder between the IsFolder test and this call, so
  // "already exists" counts as success. It also covers a path with a trailing separator, whose
  // folder the recursion has just made.
  if (!CreateDirectoryW(Wide(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = ErrorText("cannot create folder", path);
    return false;
  }
  return true;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    // WriteFile takes a 32-bit count, so a larger buffer goes out in pieces of at most 1 GiB: 3
    // GiB takes at least three calls. The loop advances by what was really written, not by what
    // was asked.
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

// LockFileEx locks belong to the handle: two handles of one process exclude each other as two
// processes do, and the system releases the lock when the process dies.
class WindowsFileLock final : public FileLock {
 public:
  // Takes ownership of a handle whose first byte TryLockFile has already locked.
  explicit WindowsFileLock(HANDLE file) : file_(file) {}
  ~WindowsFileLock() override {
    OVERLAPPED where{};
    // The range must match the one locked in TryLockFile: one byte at offset 0, which the zeroed
    // OVERLAPPED gives. Unlocking explicitly before the close frees the lock at once, rather than
    // when the system gets round to it.
    UnlockFileEx(file_, 0, 1, 0, &where);
    CloseHandle(file_);
  }
  // A copy would unlock and close the same handle a second time.
  WindowsFileLock(const WindowsFileLock&) = delete;
  WindowsFileLock& operator=(const WindowsFileLock&) = delete;

 private:
  HANDLE file_;
};

class WindowsFileSystem final : public FileSystem {
 public:
  FileReadStatus ReadFile(const std::string& path, std::size_t max_bytes, std::string& content,
                          std::string& error) override;
  bool ReplaceFileAtomically(const std::string& folder, const std::string& file_name,
                             const std::string& content, std::string& error) override;
  MoveAttempt MoveFileIfNameFree(const std::string& folder, const std::string& source,
                                 const std::string& target, std::string& error) override;
  LockAttempt TryLockFile(const std::string& folder, const std::string& lock_name,
                          std::unique_ptr<FileLock>& lock, std::string& error) override;
  bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                  std::string& error) override;
  bool RemoveFile(const std::string& folder, const std::string& name, std::string& error) override;
};

// Another program (a reader of the repository, a virus scanner, a backup) may hold a file open
// for a moment, during which Windows refuses to replace or open it. Such refusals are retried
// for up to this long before the operation fails.
constexpr DWORD kBusyFileWaitMs = 2000;
// Pause between attempts; with the 2000 ms limit this allows at most about 200 of them.
constexpr DWORD kBusyFileRetryMs = 10;

// Access denied is also the code of a lasting refusal, such as missing rights; that case is
// reported only after the full wait.
bool IsBusyFileError(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
         code == ERROR_LOCK_VIOLATION;
}

// Runs `attempt` until it succeeds, fails with an error other than a busy file, or the wait
// is over. The last error is kept for the caller.
template <typename Attempt>
bool RetryWhileBusy(Attempt attempt) {
  // The deadline is tested after an attempt, so the operation is tried at least once. The attempt
  // must leave its failure in the thread's last error, because that code alone decides whether to
  // go on.
  const ULONGLONG deadline = GetTickCount64() + kBusyFileWaitMs;
  for (;;) {
    if (attempt()) return true;
    const DWORD code = GetLastError();
    if (!IsBusyFileError(code) || GetTickCount64() >= deadline) {
      // Puts back the attempt's code, so that the caller's GetLastError sees it whatever the calls
      // in between did.
      SetLastError(code);
      return false;
    }
    Sleep(kBusyFileRetryMs);
  }
}

}  // namespace

FileSystem& HostFileSystem() {
  // Built on first use, once even when threads race for it. The object has no fields, so sharing
  // it needs no lock.
  static WindowsFileSystem host;
  return host;
}

bool HostUserSettingsFolder(std::string& folder) {
  // The wide variant is read and then converted, so a user name outside the process's code page
  // survives. When the variable is missing or empty, `folder` is left as it was.
  const std::string roaming = Utf8(_wgetenv(L"APPDATA"));
  if (roaming.empty()) return false;
  folder = JoinPath(roaming, kApplicationFolder);
  return true;
}

// Adds a separator only where none is there: "C:\a" and "b" give "C:\a\b", while "C:/a/" and "b"
// give "C:/a/b". An empty folder leaves the name relative.
std::string JoinPath(const std::string& folder, const std::string& file_name) {
  if (folder.empty()) return file_name;
  const char last = folder.back();
  if (last == '\\' || last == '/') return folder + file_name;
  return folder + "\\" + file_name;
}

FileReadStatus WindowsFileSystem::ReadFile(const std::string& path, std::size_t max_bytes,
                                           std::string& content, std::string& error) {
  const std::wstring wide_path = Wide(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  // A file being replaced by a save may refuse to open for a moment; a folder never opens.
  RetryWhileBusy([&] {
    // Sharing delete access lets the file be renamed or deleted while it is open here. Write
    // access is not shared, so a file that someone has open for writing is refused and tried
    // again.
    file = CreateFileW(wide_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return true;
    const DWORD code = GetLastError();
    // Opening a folder fails with access denied, which would look busy and cost the whole wait;
    // the substituted code ends the retries at once. For anything else the saved code is restored,
    // since IsFolder may have changed it.
    SetLastError(IsFolder(path) ? ERROR_DIRECTORY : code);
    return false;
  });
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      return FileReadStatus::kNotFound;
    }
    error = ErrorText("cannot open", path);
    return FileReadStatus::kError;
  }
  LARGE_INTEGER size{};
  // Devices and pipes can be opened by path too, but have no size to check against the bound.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    error = "not a regular file: " + path;
    CloseHandle(file);
    return FileReadStatus::kError;
  }
  // Checked before the reservation below, so an oversized file costs no memory.
  if (static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
    error = path + " holds " + std::to_string(size.QuadPart) + " bytes, more than the " +
            std::to_string(max_bytes) + " allowed";
    CloseHandle(file);
    return FileReadStatus::kTooLarge;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      error = ErrorText("cannot read", path);
      CloseHandle(file);
      return FileReadStatus::kError;
    }
    if (got == 0) break;
    // The file may grow while it is read: the bound holds for what is read too.
    if (got > max_bytes - data.size()) {
      error = path + " grew past the " + std::to_string(max_bytes) + " bytes allowed";
      CloseHandle(file);
      return FileReadStatus::kTooLarge;
    }
    // The check above keeps data.size() at or below max_bytes, so the subtraction in it cannot
    // wrap round.
    data.append(buffer, got);
  }
  CloseHandle(file);
  // The caller's string changes only here, after a complete read; on the other outcomes it keeps
  // its old content.
  content.swap(data);
  return FileReadStatus::kOk;
}

bool WindowsFileSystem::ReplaceFileAtomically(const std::string& folder,
                                              const std::string& file_name,
                                              const std::string& content, std::string& error) {
  if (!MakeFolders(folder, error)) return false;
  const std::string target = JoinPath(folder, file_name);
  std::string temp_path;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Only a name already taken leads to another try, with the next count. Any other error would
  // repeat for each name, so it ends the loop.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    // Letters and digits only: the process, then a count.
    temp_path =
        JoinPath(folder, TempFileName(file_name, std::to_string(GetCurrentProcessId()) + "p" +
                                                     std::to_string(g_temp_counter.fetch_add(1))));
    // CREATE_NEW refuses an existing file, such as a leftover of an earlier process with the same
    // id. A share mode of 0 keeps others from opening the file while it is incomplete.
    file = CreateFileW(Wide(temp_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = ErrorText("cannot create a temporary file in", folder);
    return false;
  }
  // The flush comes before the rename, so that the target name does not come to stand for data
  // still held in the system's cache.
  if (!WriteAll(file, content.data(), content.size()) || !FlushFileBuffers(file)) {
    error = ErrorText("cannot write", temp_path);
    CloseHandle(file);
    DeleteFileW(Wide(temp_path).c_str());
    return false;
  }
  // The handle shares nothing, so the rename below would be refused while it is open.
  CloseHandle(file);
  const std::wstring wide_temp = Wide(temp_path);
  const std::wstring wide_target = Wide(target);
  if (!RetryWhileBusy([&] {
        return MoveFileExW(wide_temp.c_str(), wide_target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    error = ErrorText("cannot replace", target);
    DeleteFileW(Wide(temp_path).c_str());
    return false;
  }
  return true;
}

// `source` and `target` are used as they come, as whole paths; the folder argument plays no part
// here.
MoveAttempt WindowsFileSystem::MoveFileIfNameFree(const std::string&, const std::string& source,
                                                  const std::string& target, std::string& error) {
  // Without MOVEFILE_REPLACE_EXISTING an existing copy is never overwritten.
  if (MoveFileExW(Wide(source).c_str(), Wide(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
    return MoveAttempt::kMoved;
  }
  const DWORD code = GetLastError();
  // A taken name is an outcome of its own, without error text, so that the caller can tell it from
  // a failure and choose another name.
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return MoveAttempt::kNameTaken;
  error = ErrorText("cannot move aside", source);
  return MoveAttempt::kFailed;
}

LockAttempt WindowsFileSystem::TryLockFile(const std::string& folder, const std::string& lock_name,
                                           std::unique_ptr<FileLock>& lock, std::string& error) {
  if (!MakeFolders(folder, error)) return LockAttempt::kFailed;
  const std::string path = JoinPath(folder, lock_name);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // OPEN_ALWAYS creates the lock file on first use. Sharing everything lets rivals open it as
  // well, so that the byte lock decides who wins, not the open.
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // An existing lock file of a read-only folder still locks when opened for reading.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = ErrorText("cannot open the lock file", path);
    return LockAttempt::kFailed;
  }
  OVERLAPPED where{};
  // Locks one byte at offset 0, which may lie past the end of the file, so the lock file can stay
  // empty. The call returns at once instead of waiting for the holder.
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
    const DWORD code = GetLastError();
    const bool busy = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
    if (!busy) error = ErrorText("cannot lock", path);
    CloseHandle(file);
    return busy ? LockAttempt::kBusy : LockAttempt::kFailed;
  }
  // From here the lock object owns the handle; destroying it releases the lock.
  lock = std::make_unique<WindowsFileLock>(file);
  return LockAttempt::kLocked;
}

bool WindowsFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names,
                                   std::string& error) {
  names.clear();
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileW(Wide(JoinPath(folder, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A folder that does not exist yet lists as empty, not as an error.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = ErrorText("cannot list", folder);
    return false;
  }
  do {
    const std::string name = Utf8(entry.cFileName);
    // Subfolders are listed along with files; just the two entries for the folder itself and its
    // parent are left out.
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

bool WindowsFileSystem::RemoveFile(const std::string& folder, const std::string& name,
                                   std::string& error) {
  const std::string path = JoinPath(folder, name);
  // A single attempt, without the busy wait; a file that is already gone counts as a failure too.
  if (!DeleteFileW(Wide(path).c_str())) {
    error = ErrorText("cannot remove", path);
    return false;
  }
  return true;
}

}  // namespace xcad::backend
