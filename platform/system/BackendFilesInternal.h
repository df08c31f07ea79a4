// Host file services behind the settings and preference repositories: where the user's settings
// live, reading a whole file, replacing a file atomically and moving a damaged file aside. Only
// plain C++ types cross this boundary; each backend folder implements it with its host's calls.
// The parts that do not depend on the host (the settings folder override, the naming of the
// copies set aside, the test hook) are written once, in platform/system/BackendFiles.cpp.
#pragma once

#include <string>

namespace xcad::backend {

/// Outcome of reading a whole file.
enum class FileReadStatus {
  kOk,        // the content was read
  kNotFound,  // there is no such file
  kError,     // the file exists but could not be read (the error text says why)
};

/// The folder that holds the user's settings files: the folder named by XCAD_SETTINGS_DIR when
/// it is set and not empty, else the per-user configuration folder ($XDG_CONFIG_HOME when it is
/// an absolute path, else ~/.config) with the application subfolder "XCADSession". False when no
/// folder can be worked out (no home folder). The folder need not exist yet.
bool UserSettingsFolder(std::string& folder);

/// The host's per-user settings folder with the application subfolder, as UserSettingsFolder
/// gives it when XCAD_SETTINGS_DIR does not name one. Implemented by each backend.
bool HostUserSettingsFolder(std::string& folder);

/// `folder` and `file_name` joined with the host's separator.
std::string JoinPath(const std::string& folder, const std::string& file_name);

/// Reads the whole file at `path` into `content`.
FileReadStatus ReadWholeFile(const std::string& path, std::string& content, std::string& error);

/// Replaces `folder`/`file_name` by `content` so that, whatever happens meanwhile (crash, power
/// loss), the file holds either its old content or the new one, never a mix: the content goes
/// to a new temporary file in the same folder, is flushed to disk, the temporary file is renamed
/// over the target and the folder entry is flushed. Creates the folder (private to the user)
/// when it is missing. On failure the old file is left as it was and `error` says why.
bool ReplaceFileAtomically(const std::string& folder, const std::string& file_name,
                           const std::string& content, std::string& error);

/// Renames `folder`/`file_name` to the same name plus `suffix` (plus ".2", ".3"... when that
/// name is taken), so that an earlier copy set aside is never overwritten. Gives the new path.
bool MoveFileAside(const std::string& folder, const std::string& file_name,
                   const std::string& suffix, std::string& moved_to, std::string& error);

/// How one try of MoveFileIfNameFree ended.
enum class MoveAttempt {
  kMoved,      // the file now has the new name
  kNameTaken,  // the new name is already taken; nothing changed
  kFailed,     // the file could not be moved (the error text says why)
};

/// Renames the file `source` of `folder` to `target` unless `target` already exists, which is
/// never replaced. Implemented by each backend; MoveFileAside tries the names in turn.
MoveAttempt MoveFileIfNameFree(const std::string& folder, const std::string& source,
                               const std::string& target, std::string& error);

/// Test hook: makes the next ReplaceFileAtomically stop as a crash would, after writing
/// `stage` (1: half the temporary file, 2: the whole temporary file, not yet renamed). The
/// temporary file is left behind and the call fails. 0 turns the hook off.
void SetReplaceFaultForTesting(int stage);

/// The stage set by SetReplaceFaultForTesting, turning the hook off (0 when it is off). Each
/// backend's ReplaceFileAtomically takes it once per call.
int TakeReplaceFaultForTesting();

}  // namespace xcad::backend
