// VRNSysPreferenceRepository: a named repository of the user's typed preferences (texts,
// reals, integers), kept in a file of the user's settings folder between sessions.
#pragma once

#include <memory>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

namespace xcad::platform {
class RepositoryStore;
}  // namespace xcad::platform

/// A preference repository: typed values by key; each value reads back with the type it was
/// written with (a text is not read as a number, nor a real as an integer). Written values are
/// staged until Commit; Rollback drops them; SaveRepository writes the committed values to the
/// repository's file atomically.
///
/// There is one repository object per name in the process; callers keep the pointer and never
/// delete it. The file is read when the repository is first obtained.
///
/// Between processes of the user (two sessions, a session and a batch job) sharing the file:
/// SaveRepository writes only the keys that this process committed since it last read or saved
/// the file, on top of what the file holds at that moment; keys it did not touch keep what the
/// other processes saved, so no key is lost. For a key that several processes commit, the last
/// save wins. Saves of one repository take turns through a lock file beside it (its file name
/// plus ".lock", never removed), released by the system when the holding process dies; a save
/// waits up to 10 seconds for another process's save, then fails. Reads in a process see its
/// own committed values over the file as it last read or saved it, not other processes'
/// later saves (a save refreshes them). A save cut short (a killed process, a power loss)
/// leaves the file whole, holding its old or its new content; the temporary file it leaves is
/// removed by the next save. A file that is damaged, or larger than 16 MiB, is set aside with
/// the suffix ".damaged" (never overwritten) and the repository goes on without it; a save that
/// would write more than 16 MiB fails. Only a regular file is read: anything else named like
/// the file (a folder, a FIFO) makes the repository unavailable, without waiting.
class XCAD_EXPORT VRNSysPreferenceRepository {
 public:
  /// The preference repository `name`, or null when the name is refused (empty, ".", "..", a
  /// path separator, a colon or a control character) or its file cannot be read.
  static VRNSysPreferenceRepository* GetPreferenceRepository(const char* name);

  /// Reads the text under `key`: 1 on success; 0 when the key holds no text or an argument is
  /// null, `*value` untouched then. Staged values are read before committed ones.
  int ReadPreference(const char* key, VRNUnicodeString* value);
  /// Reads the real under `key`; `count` must be 1. 1 on success, 0 otherwise.
  int ReadPreference(const char* key, double* value, int count = 1);
  /// Reads the integer under `key`; `count` must be 1. 1 on success, 0 otherwise.
  int ReadPreference(const char* key, int* value, int count = 1);

  /// Stages a text under `key`: 1 on success, 0 when an argument is null.
  int WritePreference(const char* key, const VRNUnicodeString* value);
  /// Stages a real under `key`; `count` must be 1. 1 on success, 0 otherwise.
  int WritePreference(const char* key, const double* value, int count = 1);
  /// Stages an integer under `key`; `count` must be 1. 1 on success, 0 otherwise.
  int WritePreference(const char* key, const int* value, int count = 1);

  /// Makes the staged values committed: 1 on success.
  HRESULT Commit();
  /// Drops the staged values: S_OK.
  HRESULT Rollback();
  /// Saves the committed values into the repository's file as described above: S_OK, or
  /// E_FAIL (reported on the error trace: a folder that cannot be written, a full disk, a lock
  /// held too long) with the file as it was and the changes kept for the next save. `name` must be
  /// null or the repository's own name (E_INVALIDARG otherwise).
  HRESULT SaveRepository(const char* name = nullptr);

  VRNSysPreferenceRepository(const VRNSysPreferenceRepository&) = delete;
  VRNSysPreferenceRepository& operator=(const VRNSysPreferenceRepository&) = delete;

 private:
  // Repositories live until the process ends; callers never delete them.
  ~VRNSysPreferenceRepository();
  explicit VRNSysPreferenceRepository(std::unique_ptr<xcad::platform::RepositoryStore> store);
  friend struct VRNSysPreferenceRepositoryAccess;

  std::unique_ptr<xcad::platform::RepositoryStore> store_;
};
