// The host-independent part of the file services: the settings folder override, the names of
// the temporary files and of the copies set aside, and waiting for a lock.
#include <cstdlib>
#include <string>
#include <thread>

#include "BackendFilesInternal.h"
#include "XCADProcessSwitchesInternal.h"

namespace xcad::backend {
namespace {

// A copy set aside is named `file` + suffix, then `file` + suffix + ".2", ".3"... up to this.
constexpr int kMaxAsideCopies = 1000;

// Pause between two tries of a lock that another holder has. Saves hold it for milliseconds.
constexpr std::chrono::milliseconds kLockRetryPause{5};

}  // namespace

// The override is taken as given: nothing here checks that the folder exists or that the path is
// absolute. Switch answers from a snapshot, so changing the variable after its first read does not
// move the folder.
bool UserSettingsFolder(std::string& folder) {
  const std::string& explicit_folder =
      xcad::system::Switch(xcad::system::SwitchId::kSettingsDir).text;
  // The text is empty both for an unset variable and for one set to nothing, so both take the
  // host's folder.
  if (!explicit_folder.empty()) {
    folder = explicit_folder;
    return true;
  }
  return HostUserSettingsFolder(folder);
}

FileReadStatus ReadWholeFile(const std::string& path, std::string& content, std::string& error,
                             std::size_t max_bytes) {
  return HostFileSystem().ReadFile(path, max_bytes, content, error);
}

std::string TempFilePrefix(const std::string& file_name) { return file_name + ".tmp."; }

std::string TempFileName(const std::string& file_name, const std::string& unique) {
  return TempFilePrefix(file_name) + unique + kTempFileSuffix;
}

// For the file "a", "a.tmp.x7.partial" matches. "a.tmp.b.tmp.x7.partial", a temporary file of
// "a.tmp.b", does not, because the dots in its middle part "b.tmp.x7" are refused.
bool IsTempFileName(const std::string& name, const std::string& file_name) {
  const std::string prefix = TempFilePrefix(file_name);
  const std::string suffix = kTempFileSuffix;
  // At least one character must stand between prefix and suffix. This also keeps the two from
  // overlapping and the offsets below inside the name.
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
    const char c = name[i];
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alphanumeric) return false;
  }
  return true;
}

int RemoveStrayTempFiles(FileSystem& files, const std::string& folder,
                         const std::string& file_name) {
  std::vector<std::string> names;
  std::string error;
  // The error text goes no further: to the caller, a failed listing looks like a folder with
  // nothing to remove.
  if (!files.ListFolder(folder, names, error)) return 0;
  int removed = 0;
  for (const std::string& name : names) {
    if (IsTempFileName(name, file_name) && files.RemoveFile(folder, name, error)) {
      ++removed;
    }
  }
  return removed;
}

std::unique_ptr<FileLock> LockFile(FileSystem& files, const std::string& folder,
                                   const std::string& lock_name, std::chrono::milliseconds wait,
                                   std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::unique_ptr<FileLock> lock;
    switch (files.TryLockFile(folder, lock_name, lock, error)) {
      case LockAttempt::kLocked:
        return lock;
      case LockAttempt::kFailed:
        return nullptr;
      case LockAttempt::kBusy:
        break;
    }
    // Checked after a try, so the lock is tried at least once even when `wait` is 0. With a wait
    // of 12 ms and instant tries, they fall at about 0, 5, 10 and 15 ms, and the last one gives
    // up.
    if (std::chrono::steady_clock::now() >= deadline) {
      error = "another process holds the lock " + JoinPath(folder, lock_name);
      return nullptr;
    }
    std::this_thread::sleep_for(kLockRetryPause);
  }
}

bool MoveFileAside(FileSystem& files, const std::string& folder, const std::string& file_name,
                   const std::string& suffix, std::string& moved_to, std::string& error) {
  const std::string source = JoinPath(folder, file_name);
  for (int attempt = 1; attempt <= kMaxAsideCopies; ++attempt) {
    std::string candidate = source + suffix;
    if (attempt > 1) candidate.append(".").append(std::to_string(attempt));
    // Testing the new name and renaming are a single operation here; a separate test first would
    // let another process take the name in between.
    switch (files.MoveFileIfNameFree(folder, source, candidate, error)) {
      case MoveAttempt::kMoved:
        moved_to = candidate;
        return true;
      case MoveAttempt::kNameTaken:
        // Continues the for loop with the next number: "x.damaged", then "x.damaged.2", then
        // "x.damaged.3".
        continue;
      case MoveAttempt::kFailed:
        return false;
    }
  }
  error = "too many copies already set aside for " + source;
  return false;
}

}  // namespace xcad::backend
