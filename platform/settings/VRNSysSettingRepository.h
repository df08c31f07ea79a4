// VRNSysSettingRepository: a named repository of the user's text settings, kept in a file of
// the user's settings folder between sessions.
#pragma once

#include <memory>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

namespace xcad::platform {
class RepositoryStore;
}  // namespace xcad::platform

/// A setting repository: text values by key. Written values are staged until Commit; Rollback
/// drops them; SaveRepository writes the committed values to the repository's file atomically
/// (the file always holds either its previous content or the new one).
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
class XCAD_EXPORT VRNSysSettingRepository {
 public:
  /// The setting repository `name`, or null when the name is refused (empty, ".", "..", a path
  /// separator, a colon or a control character: anything that would not name a file of the
  /// settings folder) or its file cannot be read. `mode` is reserved; pass 0.
  static VRNSysSettingRepository* GetRepository(const char* name, int mode = 0);

  /// Reads the text under `key` into `*value`: 1 on success; 0 when the key holds no text or an
  /// argument is null, `*value` untouched then. Staged values are read before committed ones.
  int ReadAttr(const char* key, VRNUnicodeString* value);
  /// Stages `*value` under `key`: 1 on success, 0 when an argument is null.
  int WriteAttr(const char* key, const VRNUnicodeString* value);
  /// Makes the staged values committed: 1 on success. `mode` is reserved; pass 0.
  HRESULT Commit(int mode = 0);
  /// Drops the staged values: S_OK.
  HRESULT Rollback();
  /// Saves the committed values into the repository's file as described above: S_OK, or
  /// E_FAIL (reported on the error trace: a folder that cannot be written, a full disk, a lock
  /// held too long) with the file as it was and the changes kept for the next save. `name` must be
  /// null or the repository's own name (E_INVALIDARG otherwise).
  HRESULT SaveRepository(const char* name = nullptr);

  VRNSysSettingRepository(const VRNSysSettingRepository&) = delete;
  VRNSysSettingRepository& operator=(const VRNSysSettingRepository&) = delete;

 private:
  // Repositories live until the process ends; callers never delete them.
  ~VRNSysSettingRepository();
  explicit VRNSysSettingRepository(std::unique_ptr<xcad::platform::RepositoryStore> store);
  friend struct VRNSysSettingRepositoryAccess;

  std::unique_ptr<xcad::platform::RepositoryStore> store_;
};
