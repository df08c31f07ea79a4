// A file system kept in memory for the repository tests, which can be told to fail the way a
// disk or a crash does. Tests hand it to RepositoryStore::Open instead of the host's files.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BackendFilesInternal.h"

namespace xcad::test {

class MemoryFileSystem final : public xcad::backend::FileSystem {
 public:
  /// How the next ReplaceFileAtomically fails.
  enum class Fault {
    kNone,
    kCrashWhileWriting,  // stops as a killed process would: half the temporary file written
    kCrashBeforeRename,  // stops with the whole temporary file written, not renamed
    kNoSpace,            // the write fails (disk full); the temporary file is removed
    kReadOnly,           // the temporary file cannot be created
  };

  void FailNextReplace(Fault fault) { fault_ = fault; }
  /// Makes every lock fail (a lock file that cannot be created).
  void FailLocks(bool fail) { fail_locks_ = fail; }

  /// The files, by full path.
  std::map<std::string, std::string>& Files() { return files_; }
  /// The names of the files of `folder`.
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::string error;
    ListFolder(folder, names, error);
    return names;
  }
  /// Bytes handed out by ReadFile so far.
  std::size_t BytesRead() const { return bytes_read_; }
  /// Locks held now.
  int LocksHeld() const { return locks_held_; }

  xcad::backend::FileReadStatus ReadFile(const std::string& path, std::size_t max_bytes,
                                         std::string& content, std::string& error) override {
    auto found = files_.find(path);
    if (found == files_.end()) return xcad::backend::FileReadStatus::kNotFound;
    if (found->second.size() > max_bytes) {
      error = path + " is too large";
      return xcad::backend::FileReadStatus::kTooLarge;
    }
    content = found->second;
    bytes_read_ += content.size();
    return xcad::backend::FileReadStatus::kOk;
  }

  bool ReplaceFileAtomically(const std::string& folder, const std::string& file_name,
                             const std::string& content, std::string& error) override {
    const Fault fault = fault_;
    fault_ = Fault::kNone;
    if (fault == Fault::kReadOnly) {
      error = "cannot create a temporary file in " + folder + ": permission denied";
      return false;
    }
    const std::string temp = xcad::backend::JoinPath(
        folder, xcad::backend::TempFileName(file_name, std::to_string(++temp_counter_)));
    switch (fault) {
      case Fault::kCrashWhileWriting:
        files_[temp] = content.substr(0, content.size() / 2);
        error = "interrupted while writing " + temp;
        return false;
      case Fault::kCrashBeforeRename:
        files_[temp] = content;
        error = "interrupted before replacing " + file_name;
        return false;
      case Fault::kNoSpace:
        error = "cannot write " + temp + ": no space left on device";
        return false;
      default:
        files_[xcad::backend::JoinPath(folder, file_name)] = content;
        return true;
    }
  }

  xcad::backend::MoveAttempt MoveFileIfNameFree(const std::string&, const std::string& source,
                                                const std::string& target,
                                                std::string& error) override {
    if (files_.count(target) != 0) return xcad::backend::MoveAttempt::kNameTaken;
    auto found = files_.find(source);
    if (found == files_.end()) {
      error = "no file " + source;
      return xcad::backend::MoveAttempt::kFailed;
    }
    files_[target] = found->second;
    files_.erase(source);
    return xcad::backend::MoveAttempt::kMoved;
  }

  xcad::backend::LockAttempt TryLockFile(const std::string& folder, const std::string& lock_name,
                                         std::unique_ptr<xcad::backend::FileLock>& lock,
                                         std::string& error) override {
    if (fail_locks_) {
      error = "cannot open the lock file " + xcad::backend::JoinPath(folder, lock_name);
      return xcad::backend::LockAttempt::kFailed;
    }
    const std::string path = xcad::backend::JoinPath(folder, lock_name);
    if (locked_.count(path) != 0) return xcad::backend::LockAttempt::kBusy;
    files_.emplace(path, std::string());
    locked_.insert(path);
    lock = std::make_unique<Lock>(*this, path);
    return xcad::backend::LockAttempt::kLocked;
  }

  bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                  std::string&) override {
    names.clear();
    const std::string prefix = xcad::backend::JoinPath(folder, "");
    for (const auto& [path, content] : files_) {
      if (path.compare(0, prefix.size(), prefix) == 0) names.push_back(path.substr(prefix.size()));
    }
    return true;
  }

  bool RemoveFile(const std::string& folder, const std::string& name, std::string& error) override {
    if (files_.erase(xcad::backend::JoinPath(folder, name)) == 0) {
      error = "no file " + name;
      return false;
    }
    return true;
  }

 private:
  class Lock final : public xcad::backend::FileLock {
   public:
    Lock(MemoryFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {
      ++files_.locks_held_;
    }
    ~Lock() override {
      files_.locked_.erase(path_);
      --files_.locks_held_;
    }

   private:
    MemoryFileSystem& files_;
    const std::string path_;
  };

  std::map<std::string, std::string> files_;
  std::set<std::string> locked_;
  Fault fault_ = Fault::kNone;
  bool fail_locks_ = false;
  int temp_counter_ = 0;
  int locks_held_ = 0;
  std::size_t bytes_read_ = 0;
};

}  // namespace xcad::test
