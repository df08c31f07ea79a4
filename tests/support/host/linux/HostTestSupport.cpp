// Linux host services of the tests.
#include "HostTestSupport.h"

#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <string>

extern char** environ;

namespace xcad::test::host {

std::string ThisProgram() {
  char path[PATH_MAX + 1] = {};
  // readlink does not terminate the text, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

ProcessId StartProcess(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return kNoProcess;
  std::vector<char*> argv;
  // The pointers borrow the caller's strings, which outlive the spawn call; the null pushed after
  // them marks the end of the list.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // argv[0] is taken as a path; posix_spawn does not search PATH.
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return kNoProcess;
  return pid;
}

int WaitProcess(ProcessId process) {
  int status = 0;
  // A signal can interrupt the wait, which is then repeated; other errors, such as no such child,
  // give -1.
  while (::waitpid(static_cast<pid_t>(process), &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void KillProcess(ProcessId process) {
  ::kill(static_cast<pid_t>(process), SIGKILL);
  // Reaping the killed child keeps it from staying behind as a zombie.
  WaitProcess(process);
}

bool LimitFileSize(std::uint64_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered too, so an unprivileged process cannot raise it again.
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool CanLimitFileSize() { return true; }

bool FolderPermissionsApply() { return true; }

bool DropRootPrivileges() {
  if (::geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  // Groups go first and the user last, because after setuid the process may no longer change its
  // groups.
  if (::setgroups(0, nullptr) != 0 && errno != EPERM) return false;
  return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() != 0;
}

bool SetReadOnly(const std::string& path, bool read_only) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // A folder needs the execute bit to be entered: read-only gives 0555 for a folder, 0444 for a
  // file.
  const mode_t execute = S_ISDIR(info.st_mode) ? 0111 : 0;
  return ::chmod(path.c_str(), (read_only ? 0444 : 0644) | execute) == 0;
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

int DescriptorOf(std::FILE* stream) { return fileno(stream); }

int Duplicate(int descriptor) { return dup(descriptor); }

bool Redirect(int source, int target) { return dup2(source, target) >= 0; }

void Close(int descriptor) { close(descriptor); }

std::uint64_t PeakResidentBytes() {
  // "VmHWM:   12345 kB" in the process's status.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // stoull skips the leading blanks and stops at " kB": 12345 kB gives 12641280 bytes.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace xcad::test::host
