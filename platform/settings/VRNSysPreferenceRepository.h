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
  /// Writes the committed values to the repository's file: S_OK, or E_FAIL (reported on the
  /// error trace) with the file as it was. `name` must be null or the repository's own name
  /// (E_INVALIDARG otherwise).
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
