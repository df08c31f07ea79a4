#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"

namespace xcadmap_test {
namespace {

// Quotes one argument the way the C runtime splits a command line again.
std::string Quote(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

}  // namespace

int ProcessId() { return _getpid(); }

// The Windows build's tests run under Wine: they start no host programs (shells, browsers).
std::string FindProgram(const std::string&) { return ""; }

bool RunningAsRoot() { return false; }

std::string MakeTempDir(const std::string&) { return ""; }

void RemoveTree(const std::string&) {}

bool MakeFifo(const std::string&) { return false; }

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::vector<std::string>& unset,
               const std::string& in_path, const std::string& out_path, const std::string& err_path,
               int /*timeout_seconds*/) {
  // The C runtime joins the arguments with spaces: quote each one.
  std::vector<std::string> quoted;
  for (const std::string& arg : args) quoted.push_back(Quote(arg));
  std::vector<const char*> argv = {program.c_str()};
  for (const std::string& arg : quoted) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  // The child inherits this process's streams and environment: set both up around the spawn.
  std::vector<std::pair<std::string, std::string>> saved_env;
  auto set_env = [&saved_env](const std::string& name, const char* value) {
    const char* old = xcad::test::HarnessVariable(name.c_str());
    saved_env.emplace_back(name, old != nullptr ? old : "");
    _putenv_s(name.c_str(), value);
  };
  for (const std::string& name : unset) set_env(name, "");
  for (const std::string& variable : env) {
    const std::size_t equals = variable.find('=');
    set_env(variable.substr(0, equals), variable.substr(equals + 1).c_str());
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved[3] = {_dup(0), _dup(1), _dup(2)};
  const int files[3] = {
      _open(in_path.c_str(), _O_RDONLY | _O_BINARY),
      _open(out_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE),
      _open(err_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE)};
  for (int fd = 0; fd < 3; ++fd) {
    _dup2(files[fd], fd);
    _close(files[fd]);
  }
  errno = 0;
  const intptr_t status = _spawnv(_P_WAIT, program.c_str(), argv.data());
  const int spawn_error = errno;
  for (int fd = 0; fd < 3; ++fd) {
    _dup2(saved[fd], fd);
    _close(saved[fd]);
  }
  // -1 is both the spawn's failure and an exit status: errno tells them apart.
  if (status == -1 && spawn_error != 0) {
    std::fprintf(stderr, "cannot start %s: %s (errno %d, error %lu)\n", program.c_str(),
                 std::strerror(spawn_error), spawn_error, static_cast<unsigned long>(_doserrno));
  }
  for (auto it = saved_env.rbegin(); it != saved_env.rend(); ++it) {
    _putenv_s(it->first.c_str(), it->second.c_str());
  }
  return static_cast<int>(status);
}

}  // namespace xcadmap_test
