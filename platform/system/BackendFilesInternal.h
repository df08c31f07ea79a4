// Host file services behind the settings and preference repositories: where the user's settings
// live, reading a file within a size bound, replacing a file atomically, moving a damaged file
// aside, an exclusive lock beside a file, and listing and removing the files of a folder.
//
// The operations that touch the disk are the virtual operations of `FileSystem`. Each backend
// folder implements them with its host's calls (`HostFileSystem`); the repository store takes a
// `FileSystem&`, so that tests hand it one that keeps its files in memory or fails on purpose,
// and nothing in the product code knows about tests. Only plain C++ types cross this boundary.
// The parts that do not depend on the host (the settings folder override, the naming of the
// temporary files and of the copies set aside, waiting for a lock) are written once, in
// platform/system/BackendFiles.cpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace xcad::backend {

/// Outcome of reading a whole file.
enum class FileReadStatus {
  kOk,        // the content was read
  kNotFound,  // there is no such file
  kTooLarge,  // the file holds more bytes than the caller's bound; nothing was read
  kError,     // the file exists but could not be read, or is not a regular file (see the error)
};

/// How one try of FileSystem::MoveFileIfNameFree ended.
enum class MoveAttempt {
  kMoved,      // the file now has the new name
  kNameTaken,  // the new name is already taken; nothing changed
  kFailed,     // the file could not be moved (the error text says why)
};

/// How one try of FileSystem::TryLockFile ended.
enum class LockAttempt {
  kLocked,  // the lock is held
  kBusy,    // another holder has it; try again later
  kFailed,  // the lock file cannot be made or locked (the error text says why)
};

/// An exclusive lock held on a lock file. Destroying it releases the lock; the system releases
/// it too when the holding process dies, however it dies.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

/// The file operations of the repositories. Paths are UTF-8; folders and file names are joined
/// with JoinPath.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Reads the whole file at `path` into `content`, which is left untouched unless kOk is
  /// returned. Only a regular file is read: anything else (a folder, a FIFO, a device) is
  /// refused with kError at once, without waiting for a writer. A file of more than `max_bytes`
  /// bytes gives kTooLarge without being read.
  virtual FileReadStatus ReadFile(const std::string& path, std::size_t max_bytes,
                                  std::string& content, std::string& error) = 0;

  /// Replaces `folder`/`file_name` by `content` so that, whatever happens meanwhile (crash,
  /// power loss), the file holds either its old content or the new one, never a mix: the
  /// content goes to a new temporary file of the same folder named by TempFileName(file_name,
  /// ...), is flushed to disk, the temporary file is renamed over the
  /// target and the folder entry is flushed. Creates the folder (private to the user) when it
  /// is missing. On failure the old file is left as it was and `error` says why.
  virtual bool ReplaceFileAtomically(const std::string& folder, const std::string& file_name,
                                     const std::string& content, std::string& error) = 0;

  /// Renames the file `source` of `folder` to `target` unless `target` already exists, which
  /// is never replaced (both are full paths).
  virtual MoveAttempt MoveFileIfNameFree(const std::string& folder, const std::string& source,
                                         const std::string& target, std::string& error) = 0;

  /// Tries, without waiting, to take the exclusive lock of the file `lock_name` of `folder`,
  /// creating the folder and the lock file when they are missing. The lock excludes every
  /// other holder, in this process or another. The lock file itself is never removed (removing
  /// it would let two holders lock two different files of one name).
  virtual LockAttempt TryLockFile(const std::string& folder, const std::string& lock_name,
                                  std::unique_ptr<FileLock>& lock, std::string& error) = 0;

  /// The names of the entries of `folder` (without "." and ".."); an empty list for a missing
  /// folder.
  virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                          std::string& error) = 0;

  /// Removes the file `name` of `folder`.
  virtual bool RemoveFile(const std::string& folder, const std::string& name,
                          std::string& error) = 0;
};

/// The host's real files. Implemented by each backend.
FileSystem& HostFileSystem();

/// No bound on the size of a file read.
inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

/// The folder that holds the user's settings files: the folder named by XCAD_SETTINGS_DIR when
/// it is set and not empty, else the per-user configuration folder ($XDG_CONFIG_HOME when it is
/// an absolute path, else ~/.config) with the application subfolder "XCADSession". False when no
/// folder can be worked out (no home folder). The folder need not exist yet.
bool UserSettingsFolder(std::string& folder);

/// The host's per-user settings folder with the application subfolder, as UserSettingsFolder
/// gives it when XCAD_SETTINGS_DIR does not name one. Implemented by each backend.
bool HostUserSettingsFolder(std::string& folder);

/// `folder` and `file_name` joined with the host's separator. Implemented by each backend.
std::string JoinPath(const std::string& folder, const std::string& file_name);

/// Reads the whole host file at `path` (see FileSystem::ReadFile).
FileReadStatus ReadWholeFile(const std::string& path, std::string& content, std::string& error,
                             std::size_t max_bytes = kNoSizeLimit);

/// The beginning of the names of the temporary files that ReplaceFileAtomically makes for
/// `file_name`: `file_name` + ".tmp.".
std::string TempFilePrefix(const std::string& file_name);

/// The end of the names of those temporary files: ".partial", which no repository file, lock
/// file or copy set aside ends with.
inline constexpr const char* kTempFileSuffix = ".partial";

/// The name of a temporary file of `file_name`: TempFilePrefix(file_name), `unique` (letters and
/// digits only), kTempFileSuffix.
std::string TempFileName(const std::string& file_name, const std::string& unique);

/// True when `name` is a name TempFileName(file_name, ...) gives: the exact pattern, so that
/// the files of another repository whose name begins like this one's never match.
bool IsTempFileName(const std::string& name, const std::string& file_name);

/// Removes the temporary files of `file_name` in `folder` that saves cut short left behind
/// (the names IsTempFileName answers true for, and only those).
/// Only safe while holding the lock that every save of `file_name` takes. Gives the number of
/// files removed; files that cannot be removed are left (a later save tries again).
int RemoveStrayTempFiles(FileSystem& files, const std::string& folder,
                         const std::string& file_name);

/// Takes the lock of `lock_name` in `folder`, trying again until `wait` has passed while
/// another holder has it. Null (with the reason in `error`) when the lock cannot be had.
std::unique_ptr<FileLock> LockFile(FileSystem& files, const std::string& folder,
                                   const std::string& lock_name, std::chrono::milliseconds wait,
                                   std::string& error);

/// Renames `folder`/`file_name` to the same name plus `suffix` (plus ".2", ".3"... when that
/// name is taken), so that an earlier copy set aside is never overwritten. Gives the new path.
bool MoveFileAside(FileSystem& files, const std::string& folder, const std::string& file_name,
                   const std::string& suffix, std::string& moved_to, std::string& error);

}  // namespace xcad::backend
