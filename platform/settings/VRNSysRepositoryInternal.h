// The store behind the settings and preference repositories: typed values by key, changes
// staged until Commit, and one file per repository in the user's settings folder.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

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

/// One repository: its committed values, the values staged since the last Commit, and its file.
/// Every operation locks the store, so concurrent callers never see a half-made change.
class RepositoryStore {
 public:
  /// Opens repository `name` of `kind` in the user's settings folder, reading its file when
  /// there is one. Null when the name is refused, the folder cannot be found, or the file can
  /// neither be read nor set aside (all reported on the error trace). A damaged file is
  /// reported and renamed with the suffix ".damaged"; the repository then starts empty.
  static std::unique_ptr<RepositoryStore> Open(RepositoryKind kind, const std::string& name);

  /// Reads `key`: the staged value when there is one, else the committed value.
  bool Read(const std::string& key, RepositoryValue& value) const;
  /// Stages `value` under `key`.
  bool Write(const std::string& key, RepositoryValue value);
  /// Makes every staged value committed.
  void Commit();
  /// Drops every staged value.
  void Rollback();
  /// Writes the committed values to the repository's file, atomically: S_OK, or E_FAIL with
  /// the file as it was.
  HRESULT Save();

  /// The repository's name.
  const std::string& Name() const { return name_; }
  /// The full path of the repository's file.
  std::string FilePath() const;

 private:
  RepositoryStore(RepositoryKind kind, std::string name, std::string folder);

  const RepositoryKind kind_;
  const std::string name_;
  const std::string folder_;
  mutable std::mutex mutex_;
  std::mutex save_mutex_;
  RepositoryValues committed_;
  RepositoryValues staged_;
};

/// Forgets every repository object so that the next lookup reads its file again, as a new
/// process would (tests only). Objects handed out earlier stay valid until the process ends.
void ResetRepositoriesForTesting();
void ResetSettingRepositoriesForTesting();
void ResetPreferenceRepositoriesForTesting();

}  // namespace xcad::platform
