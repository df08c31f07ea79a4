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
  /// Writes the committed values to the repository's file: S_OK, or E_FAIL (reported on the
  /// error trace) with the file as it was. `name` must be null or the repository's own name
  /// (E_INVALIDARG otherwise).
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
