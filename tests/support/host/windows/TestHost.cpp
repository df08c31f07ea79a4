// The test support's host functions on Windows (the C runtime's descriptors).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <io.h>

#include <vector>

#include "TestHost.h"

namespace xcad::test::host {

int DescriptorOf(std::FILE* stream) { return _fileno(stream); }

int Duplicate(int descriptor) { return _dup(descriptor); }

bool Redirect(int source, int target) { return _dup2(source, target) == 0; }

void Close(int descriptor) { _close(descriptor); }

std::string ExecutablePath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace xcad::test::host
