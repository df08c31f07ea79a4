// Saves a setting or preference repository "r" over fuzzed files, in a folder that also holds
// other repositories and files whose names begin like the names of r's own files (a neighbour
// repository "r.settings.tmp.keep" and the like), through the in-memory file system of the
// tests, crashing some saves on the way. Whatever the files hold:
// - a save never removes or changes a file that is not r's own: only r's file (replaced, or set
//   aside as damaged) and the temporary files of r's own saves may go;
// - after a save that succeeds, r's file reads back with the key the save wrote.
//
// Input: the first byte chooses the kind and the faults; the rest is split at NUL bytes into the
// content of r's file, the content of the neighbour's file, and names that follow r's file
// name plus ".tmp." (each a neighbour repository, when it is a valid repository name, or a
// stray file of that name).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BackendFilesInternal.h"
#include "MemoryFileSystem.h"
#include "VRNSysRepositoryInternal.h"

namespace {

using xcad::platform::RepositoryKind;
using xcad::platform::RepositoryStore;
using Fault = xcad::test::MemoryFileSystem::Fault;

constexpr char kFolder[] = "/settings";

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\0', start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Path(const std::string& name) { return xcad::backend::JoinPath(kFolder, name); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const RepositoryKind kind =
      (mode & 1) != 0 ? RepositoryKind::kSettings : RepositoryKind::kPreferences;
  const std::vector<std::string> parts =
      Split(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::string file = xcad::platform::RepositoryFileName(kind, "r");

  xcad::test::MemoryFileSystem files;
  if (!parts[0].empty()) files.Files()[Path(file)] = parts[0];
  // The neighbours: repositories named like r's temporary files, saved once (the last one's
  // second save cut short, leaving its own temporary file), or stray files of those names.
  // A repository file is lines of text: the parts are split at NUL bytes, which it never holds.
  std::vector<std::string> neighbours = {file + ".tmp.keep"};
  for (std::size_t i = 2; i < parts.size() && i < 8; ++i)
    neighbours.push_back(file + ".tmp." + parts[i]);
  for (std::size_t i = 0; i < neighbours.size(); ++i) {
    const std::string& name = neighbours[i];
    if (!xcad::platform::IsValidRepositoryName(name)) {
      if (name.find('/') == std::string::npos) files.Files()[Path(name)] = "stray";
      continue;
    }
    const std::string neighbour_file = xcad::platform::RepositoryFileName(kind, name);
    if (i == 0 && parts.size() > 1) files.Files()[Path(neighbour_file)] = parts[1];
    std::unique_ptr<RepositoryStore> neighbour = RepositoryStore::Open(kind, name, kFolder, files);
    if (!neighbour) continue;
    neighbour->Write("neighbour", std::string("kept"));
    neighbour->Commit();
    neighbour->Save();
    if (i + 1 == neighbours.size()) {
      neighbour->Write("neighbour", std::string("in flight"));
      neighbour->Commit();
      files.FailNextReplace(Fault::kCrashBeforeRename);
      neighbour->Save();
    }
  }
  const std::map<std::string, std::string> before = files.Files();

  std::unique_ptr<RepositoryStore> store = RepositoryStore::Open(kind, "r", kFolder, files);
  Check(store != nullptr, "a repository over a file in memory does not open");
  for (int round = 0; round < 3; ++round) {
    const std::string value = "value " + std::to_string(round);
    Check(store->Write("key", value), "a write is refused");
    store->Commit();
    const Fault fault = ((mode >> (1 + round)) & 1) != 0 ? Fault::kCrashWhileWriting : Fault::kNone;
    files.FailNextReplace(fault);
    const HRESULT status = store->Save();
    Check((status == S_OK) == (fault == Fault::kNone), "a save answers the wrong status");
    if (status != S_OK) continue;
    std::unique_ptr<RepositoryStore> again = RepositoryStore::Open(kind, "r", kFolder, files);
    xcad::platform::RepositoryValue read;
    Check(again != nullptr && again->Read("key", read) &&
              std::get_if<std::string>(&read) != nullptr &&
              *std::get_if<std::string>(&read) == value,
          "a saved key does not read back");
  }
  for (const auto& [path, content] : before) {
    if (path == Path(file)) continue;
    const std::string name = path.substr(Path("").size());
    if (xcad::backend::IsTempFileName(name, file)) continue;
    const auto found = files.Files().find(path);
    Check(found != files.Files().end(), "a save removed a file that is not its repository's");
    Check(found->second == content, "a save changed a file that is not its repository's");
  }
  return 0;
}
