// The test support's host functions on a POSIX system.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "TestHost.h"

namespace xcad::test::host {

int DescriptorOf(std::FILE* stream) { return fileno(stream); }

int Duplicate(int descriptor) { return dup(descriptor); }

// dup2 closes whatever target referred to and returns target itself, so zero also counts as
// success.
bool Redirect(int source, int target) { return dup2(source, target) >= 0; }

void Close(int descriptor) { close(descriptor); }

std::string ExecutablePath() {
  std::error_code error;
  // The error_code overload reports an unreadable link without throwing, which becomes the empty
  // text.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace xcad::test::host
