// The store behind the settings and preference repositories: typed values by key, changes
// staged until Commit, and one file per repository in the user's settings folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "BackendFilesInternal.h"
#include "VRNStatus.h"

namespace xcad::platform {

/// A stored value: a text (UTF-8), a real or an integer. The type is kept in the file, so a
/// value reads back with the type it was written with.
using RepositoryValue = std::variant<std::string, double, int>;
/// Values by key, in key order.
using RepositoryValues = std::map<std::string, RepositoryValue>;

/// The kind of a repository; each kind has its own files.
enum class RepositoryKind { kSettings, kPreferences };

/// True when `name` can name a repository file inside the settings folder: not empty, not "."
/// or "..", no path separator, drive or stream colon, or control character, at most 200 bytes.
bool IsValidRepositoryName(const std::string& name);

/// The file name of repository `name` of `kind` in the settings folder.
std::string RepositoryFileName(RepositoryKind kind, const std::string& name);

/// The file text of a repository holding `values`.
std::string EncodeRepository(RepositoryKind kind, const RepositoryValues& values);
/// Reads a repository file text; false (with the reason in `error`) when it is damaged.
bool DecodeRepository(RepositoryKind kind, const std::string& text, RepositoryValues& values,
                      std::string& error);

/// The largest repository file that is read or written (16 MiB). Repositories hold a user's
/// settings, a few kilobytes; a bigger file is taken for damaged and set aside without being
/// read, and a save that would write one fails, so that a save never writes a file that the
/// next read refuses.
inline constexpr std::size_t kMaxRepositoryFileBytes = std::size_t{16} << 20;

/// How long a save waits for another process's save of the same repository.
inline constexpr std::chrono::milliseconds kRepositoryLockWait{10000};

/// One repository: its committed values, the values staged since the last Commit, and its file.
/// Every operation locks the store, so concurrent callers never see a half-made change.
///
/// Between processes: each save takes the exclusive lock file beside the repository's file,
/// reads the file again, puts on top of it the keys this process committed since it last read
/// or saved the file (its journal), writes the result atomically and releases the lock. Keys
/// that this process did not touch keep what other processes saved; for a key that several
/// processes change, the last save wins.
class RepositoryStore {
 public:
  /// Opens repository `name` of `kind` in the user's settings folder, reading its file when
  /// there is one. Null when the name is refused, the folder cannot be found, or the file can
  /// neither be read nor set aside (all reported on the error trace). A damaged file (or one
  /// above kMaxRepositoryFileBytes) is reported and renamed with the suffix ".damaged"; the
  /// repository then starts empty.
  static std::unique_ptr<RepositoryStore> Open(RepositoryKind kind, const std::string& name);
  /// The same in `folder`, through `files` (tests pass a file system of their own).
  static std::unique_ptr<RepositoryStore> Open(RepositoryKind kind, const std::string& name,
                                               const std::string& folder,
                                               backend::FileSystem& files);

  /// Reads `key`: the staged value when there is one, else the committed value.
  bool Read(const std::string& key, RepositoryValue& value) const;
  /// Stages `value` under `key`.
  bool Write(const std::string& key, RepositoryValue value);
  /// Makes every staged value committed, and records its key in the journal of the next save.
  void Commit();
  /// Drops every staged value.
  void Rollback();
  /// Saves the journal into the repository's file as described above: S_OK, or E_FAIL with
  /// the file as it was (the journal is then kept for the next save). Temporary files that
  /// saves cut short left behind are removed; a damaged file found is set aside, as at Open.
  /// The committed values then hold what the file holds.
  HRESULT Save();

  /// The repository's name.
  const std::string& Name() const { return name_; }
  /// The full path of the repository's file.
  std::string FilePath() const;

 private:
  RepositoryStore(RepositoryKind kind, std::string name, std::string folder,
                  backend::FileSystem& files);

  // How reading the file ended.
  enum class Load { kRead, kMissing, kDamaged, kSetAside, kFailed };
  // Reads the file into `values`. A damaged or oversized file gives kDamaged when the lock is
  // not held (`locked` false); under the lock it is set aside and gives kSetAside with no
  // values. Errors are reported on the trace.
  Load LoadFile(RepositoryValues& values, bool locked);
  HRESULT SaveLocked(const RepositoryValues& journal, RepositoryValues& merged);
  std::string FileName() const;

  const RepositoryKind kind_;
  const std::string name_;
  const std::string folder_;
  backend::FileSystem& files_;
  mutable std::mutex mutex_;
  std::mutex save_mutex_;
  RepositoryValues committed_;  // the file as last read or saved, with the journal on top
  RepositoryValues journal_;    // committed since the file was last read or saved
  RepositoryValues staged_;
};

/// Forgets every repository object so that the next lookup reads its file again, as a new
/// process would (tests only). Objects handed out earlier stay valid until the process ends.
void ResetRepositoriesForTesting();
void ResetSettingRepositoriesForTesting();
void ResetPreferenceRepositoriesForTesting();

}  // namespace xcad::platform
