// The host-independent part of the file services: the settings folder override, the naming of
// the copies set aside and the test hook of ReplaceFileAtomically.
#include <atomic>
#include <cstdlib>
#include <string>

#include "BackendFilesInternal.h"

namespace xcad::backend {
namespace {

// A copy set aside is named `file` + suffix, then `file` + suffix + ".2", ".3"... up to this.
constexpr int kMaxAsideCopies = 1000;

std::atomic<int> g_replace_fault{0};

}  // namespace

bool UserSettingsFolder(std::string& folder) {
  const char* explicit_folder = std::getenv("XCAD_SETTINGS_DIR");
  if (explicit_folder != nullptr && explicit_folder[0] != '\0') {
    folder = explicit_folder;
    return true;
  }
  return HostUserSettingsFolder(folder);
}

bool MoveFileAside(const std::string& folder, const std::string& file_name,
                   const std::string& suffix, std::string& moved_to, std::string& error) {
  const std::string source = JoinPath(folder, file_name);
  for (int attempt = 1; attempt <= kMaxAsideCopies; ++attempt) {
    std::string candidate = source + suffix;
    if (attempt > 1) candidate += "." + std::to_string(attempt);
    switch (MoveFileIfNameFree(folder, source, candidate, error)) {
      case MoveAttempt::kMoved:
        moved_to = candidate;
        return true;
      case MoveAttempt::kNameTaken:
        continue;
      case MoveAttempt::kFailed:
        return false;
    }
  }
  error = "too many copies already set aside for " + source;
  return false;
}

void SetReplaceFaultForTesting(int stage) { g_replace_fault.store(stage); }

int TakeReplaceFaultForTesting() { return g_replace_fault.exchange(0); }

}  // namespace xcad::backend
