// Linux file services of the settings and preference repositories.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BackendFilesInternal.h"

namespace xcad::backend {
namespace {

constexpr const char* kApplicationFolder = "XCADSession";

// Reads errno when called, so callers build the message before a close() or unlink() that could
// overwrite the failure's cause.
std::string ErrnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Creates `path` and its missing parents, private to the user.
bool MakeFolders(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty settings folder";
    return false;
  }
  struct stat info {};
  // stat() follows symbolic links, so a link that leads to a folder is accepted as one.
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    error = "not a folder: " + path;
    return false;
  }
  // Parents come first, by recursion: "/a/b/c" asks for "/a/b", which asks for "/a". There the
  // slash is at position 0, so the recursion stops before it reaches an empty path. A relative
  // name without a slash stops it too.
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeFolders(path.substr(0, slash), error)) return false;
  }
  // EEXIST counts as success because another process may create the folder between the stat()
  // above and this call. It also covers a path with a trailing slash, whose folder the recursive
  // call has just made.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = ErrnoText("cannot create folder", path);
    return false;
  }
  return true;
}

// write() may accept fewer bytes than asked, so the loop advances by what was taken: of 100 bytes,
// a first call that takes 60 leaves 40 for the next. On failure errno still describes the write,
// and callers rely on it for their message.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A rename or a new link changes the folder, not the file, so the folder needs its own fsync()
// before the new name is sure to survive a power loss.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// lstat() looks at the name itself, so a symbolic link with a missing target still counts as
// taken.
bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// flock() locks belong to the open file description, so two descriptors of one process exclude
// each other as two processes do; the lock goes with the descriptor when the process dies.
class LinuxFileLock final : public FileLock {
 public:
  // Takes ownership of a descriptor that TryLockFile has already locked.
  explicit LinuxFileLock(int fd) : fd_(fd) {}
  ~LinuxFileLock() override { ::close(fd_); }
  // A copy would close the same descriptor twice and end the lock while the other object still
  // stood for it.
  LinuxFileLock(const LinuxFileLock&) = delete;
  LinuxFileLock& operator=(const LinuxFileLock&) = delete;

 private:
  const int fd_;
};

class LinuxFileSystem final : public FileSystem {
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

}  // namespace

FileSystem& HostFileSystem() {
  static LinuxFileSystem host;
  return host;
}

// Tries XDG_CONFIG_HOME, then HOME, then the user's password entry, and takes only absolute paths.
// With HOME=/home/u and no XDG_CONFIG_HOME the result is /home/u/.config/XCADSession. The folder
// is only named here, not created; on false `folder` is left unchanged.
bool HostUserSettingsFolder(std::string& folder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    folder = JoinPath(config, kApplicationFolder);
    return true;
  }
  std::string home;
  const char* home_env = std::getenv("HOME");
  if (home_env != nullptr && home_env[0] == '/') {
    home = home_env;
  } else {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r() also returns 0 when the user has no entry, and then `found` is null. The
    // strings of the entry lie in `buffer`, so the path is copied into `home` before the buffer
    // goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
      home = found->pw_dir;
    }
  }
  if (home.empty()) return false;
  folder = JoinPath(JoinPath(home, ".config"), kApplicationFolder);
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& file_name) {
  if (folder.empty()) return file_name;
  if (folder.back() == '/') return folder + file_name;
  return folder + "/" + file_name;
}

FileReadStatus LinuxFileSystem::ReadFile(const std::string& path, std::size_t max_bytes,
                                         std::string& content, std::string& error) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. It changes nothing for the
  // regular files that are read below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return FileReadStatus::kNotFound;
    error = ErrnoText("cannot open", path);
    return FileReadStatus::kError;
  }
  struct stat info {};
  // Checking the open descriptor rather than the path ensures that the file examined is the one
  // read below, even if the name is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file: " + path;
    ::close(fd);
    return FileReadStatus::kError;
  }
  // Refuses an oversized file before any memory is reserved for it.
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    error = path + " holds " + std::to_string(info.st_size) + " bytes, more than the " +
            std::to_string(max_bytes) + " allowed";
    ::close(fd);
    return FileReadStatus::kTooLarge;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText("cannot read", path);
      ::close(fd);
      return FileReadStatus::kError;
    }
    if (got == 0) break;
    // The file may grow while it is read: the bound holds for what is read too.
    if (static_cast<std::size_t>(got) > max_bytes - data.size()) {
      error = path + " grew past the " + std::to_string(max_bytes) + " bytes allowed";
      ::close(fd);
      return FileReadStatus::kTooLarge;
    }
    // The check above keeps data.size() at or below max_bytes, so its subtraction cannot wrap:
    // with a limit of 100 and 90 bytes held, 10 more are accepted and 11 end the read.
    data.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // The caller's string changes only here, so a failed read leaves it as it was.
  content.swap(data);
  return FileReadStatus::kOk;
}

bool LinuxFileSystem::ReplaceFileAtomically(const std::string& folder, const std::string& file_name,
                                            const std::string& content, std::string& error) {
  if (!MakeFolders(folder, error)) return false;
  const std::string target = JoinPath(folder, file_name);
  // A unique temporary name, so that two processes saving at once never share one.
  std::string temp_path = JoinPath(folder, TempFileName(file_name, "XXXXXX"));
  // mkostemps() writes the chosen name over the XXXXXX in place, so it needs a writable,
  // null-terminated copy.
  std::vector<char> temp_name(temp_path.begin(), temp_path.end());
  temp_name.push_back('\0');
  // The suffix length tells mkostemps() where the XXXXXX ends. The file lies in the target's own
  // folder, which keeps the later rename() within one folder.
  const int fd =
      ::mkostemps(temp_name.data(), static_cast<int>(std::strlen(kTempFileSuffix)), O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("cannot create a temporary file in", folder);
    return false;
  }
  temp_path = temp_name.data();
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (!WriteAll(fd, content.data(), content.size()) || ::fsync(fd) != 0) {
    error = ErrnoText("cannot write", temp_path);
    ::close(fd);
    ::unlink(temp_path.c_str());
    return false;
  }
  // Linux releases the descriptor even when close() reports an error, so it is not closed again.
  if (::close(fd) != 0) {
    error = ErrnoText("cannot close", temp_path);
    ::unlink(temp_path.c_str());
    return false;
  }
  // rename() swaps the name in one step: a reader opening the target finds either the old content
  // or the new, never a mixture.
  if (::rename(temp_path.c_str(), target.c_str()) != 0) {
    error = ErrnoText("cannot replace", target);
    ::unlink(temp_path.c_str());
    return false;
  }
  if (!SyncFolder(folder)) {
    // The new content is in place; only its durability across a power loss is in doubt.
    error = ErrnoText("cannot flush folder", folder);
    return false;
  }
  return true;
}

// `source` and `target` are used as given, not joined to `folder`, which serves only for the flush
// at the end.
MoveAttempt LinuxFileSystem::MoveFileIfNameFree(const std::string& folder,
                                                const std::string& source,
                                                const std::string& target, std::string& error) {
  // This check matters for the rename() fallback below, which would replace an existing target
  // where link() refuses.
  if (PathExists(target)) return MoveAttempt::kNameTaken;
  // link() + unlink() never replaces an existing name, unlike rename().
  if (::link(source.c_str(), target.c_str()) == 0) {
    ::unlink(source.c_str());
  } else if (errno == EEXIST) {
    return MoveAttempt::kNameTaken;
  } else if (::rename(source.c_str(), target.c_str()) != 0) {
    error = ErrnoText("cannot move aside", source);
    return MoveAttempt::kFailed;
  }
  // The result is ignored: the move has taken place even if the flush fails.
  SyncFolder(folder);
  return MoveAttempt::kMoved;
}

LockAttempt LinuxFileSystem::TryLockFile(const std::string& folder, const std::string& lock_name,
                                         std::unique_ptr<FileLock>& lock, std::string& error) {
  if (!MakeFolders(folder, error)) return LockAttempt::kFailed;
  const std::string path = JoinPath(folder, lock_name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  // flock() needs no write access: an existing lock file of a read-only folder still locks.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  if (fd < 0) {
    error = ErrnoText("cannot open the lock file", path);
    return LockAttempt::kFailed;
  }
  for (;;) {
    // LOCK_NB makes a held lock fail at once instead of waiting, which is how the caller gets
    // kBusy.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    // Decided before close(), which may change errno. A busy lock is an expected outcome and
    // leaves `error` untouched.
    const bool busy = errno == EWOULDBLOCK;
    if (!busy) error = ErrnoText("cannot lock", path);
    ::close(fd);
    return busy ? LockAttempt::kBusy : LockAttempt::kFailed;
  }
  // From here the lock object owns the descriptor, and destroying it releases the lock. The lock
  // file itself stays in the folder.
  lock = std::make_unique<LinuxFileLock>(fd);
  return LockAttempt::kLocked;
}

bool LinuxFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names,
                                 std::string& error) {
  // Names come in the order readdir() gives them, unsorted, and include subfolders and hidden
  // entries.
  names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    // A folder that does not exist yet is reported as an empty one.
    if (errno == ENOENT) return true;
    error = ErrnoText("cannot list", folder);
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    // Copied because a later readdir() may overwrite the entry.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return true;
}

bool LinuxFileSystem::RemoveFile(const std::string& folder, const std::string& name,
                                 std::string& error) {
  const std::string path = JoinPath(folder, name);
  // A file that is already gone counts as a failure here, unlike the missing folder in ListFolder.
  if (::unlink(path.c_str()) != 0) {
    error = ErrnoText("cannot remove", path);
    return false;
  }
  return true;
}

}  // namespace xcad::backend
