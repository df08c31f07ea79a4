/*
 * Keeps typed values in memory and in one text file, and reconciles the two at each save. Write
 * puts a value in staged_; Commit copies it into committed_ and into journal_, and Save lays the
 * journal over a fresh reading of the file before replacing it. Open and Save share LoadFile,
 * which decodes the file and, under the lock file, moves a damaged one aside. mutex_ guards the
 * three maps and is free during disk work, while save_mutex_ admits one save at a time; Save takes
 * save_mutex_ first, and code needing both must keep that order. Staged values reach the file only
 * after a Commit.
 */
#include <charconv>
#include <cstdio>
#include <new>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "BackendFilesInternal.h"
#include "VRNOmx.h"
#include "VRNSysRepositoryInternal.h"

namespace xcad::platform {
namespace {

// File layout, one entry per line, fields separated by tabs:
//   XCADRepository<TAB>1<TAB>settings|preferences
//   t<TAB>key<TAB>text      (text value)
//   r<TAB>key<TAB>real      (shortest round-trip decimal form)
//   i<TAB>key<TAB>integer
//   end<TAB>count
// Keys and texts escape backslash, tab, line feed, carriage return and the other control bytes.
constexpr const char* kMagic = "XCADRepository";
// Compared as text for exact equality when reading. A file with another version counts as damaged
// and is renamed aside, so changing this value sets aside the files already saved unless
// DecodeRepository also accepts the old one.
constexpr const char* kFormatVersion = "1";
constexpr const char* kDamagedSuffix = ".damaged";
// The lock file beside a repository file: its name plus this.
constexpr const char* kLockSuffix = ".lock";

const char* KindWord(RepositoryKind kind) {
  return kind == RepositoryKind::kSettings ? "settings" : "preferences";
}

// Escaping keeps tab and line feed free to act as separators, so the reader can split a line
// before it unescapes the fields. Byte 0x1F becomes the four characters \x1F. Bytes from 0x80 up
// pass unchanged, which keeps UTF-8 intact; the unsigned copy is needed because a signed char
// would make them negative and thus less than 0x20.
void AppendEscaped(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0f];
        } else {
          out += c;
        }
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses AppendEscaped and refuses any escape that it does not write, apart from also taking
// lower-case hex digits. On failure `out` holds the part decoded so far, so callers must discard
// it.
bool Unescape(const std::string& field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= field.size()) return false;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        // `i` stands on the x, so both digits exist only when i + 2 is a valid index. In \x1F the
        // size is 4 and i is 1: index 3 is valid, and 1 * 16 + 15 gives byte 31.
        if (i + 2 >= field.size()) return false;
        const int high = HexDigit(field[i + 1]);
        const int low = HexDigit(field[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        // Stops on the second digit; the loop's own increment then steps past it.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Keeps empty fields, so an entry with an empty text still yields three fields, the last one
// empty. An empty line yields one empty field, which the decoder refuses as malformed.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Accepts the text only when the number uses all of it and fits T: "12" passes, "12x", " 12" and
// "+12" do not. from_chars ignores the locale, so a file reads the same under any user's decimal
// separator.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

// Without a precision argument, to_chars gives the shortest form that reads back to the same
// double: 0.1 is written as 0.1. The buffer holds the longest such double or int with room to
// spare.
template <typename T>
std::string FormatNumber(T value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return std::string();
  return std::string(buffer, end);
}

std::string LineNumberText(std::size_t number) { return "line " + std::to_string(number); }

}  // namespace

bool IsValidRepositoryName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

std::string RepositoryFileName(RepositoryKind kind, const std::string& name) {
  return name + (kind == RepositoryKind::kSettings ? ".settings" : ".preferences");
}

// The map's key order makes equal contents give identical bytes. A preference repository with the
// integer 3 under "a" gives the header line, then i, a and 3 separated by tabs, then end and 1.
std::string EncodeRepository(RepositoryKind kind, const RepositoryValues& values) {
  std::string out;
  out += kMagic;
  out += '\t';
  out += kFormatVersion;
  out += '\t';
  out += KindWord(kind);
  out += '\n';
  for (const auto& [key, value] : values) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      out += "t\t";
      AppendEscaped(out, key);
      out += '\t';
      AppendEscaped(out, *text);
    } else if (const auto* real = std::get_if<double>(&value)) {
      out += "r\t";
      AppendEscaped(out, key);
      out += '\t';
      out += FormatNumber(*real);
    } else {
      out += "i\t";
      AppendEscaped(out, key);
      out += '\t';
      out += FormatNumber(std::get<int>(value));
    }
    out += '\n';
  }
  out += "end\t";
  out += std::to_string(values.size());
  out += '\n';
  return out;
}

// Works on a local map and swaps it into `values` only after the end marker has been checked, so a
// refused text leaves `values` as it was.
bool DecodeRepository(RepositoryKind kind, const std::string& text, RepositoryValues& values,
                      std::string& error) {
  RepositoryValues result;
  std::size_t start = 0;
  std::size_t number = 0;
  bool ended = false;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    // The encoder ends every line with a line feed, the last one too, so a line without one means
    // the text was truncated. `number` counts complete lines, hence the + 1 in the message.
    if (newline == std::string::npos) {
      error = LineNumberText(number + 1) + " is cut short";
      return false;
    }
    const std::string line = text.substr(start, newline - start);
    start = newline + 1;
    ++number;
    if (ended) {
      error = "data after the end marker at " + LineNumberText(number);
      return false;
    }
    const std::vector<std::string> fields = SplitTabs(line);
    if (number == 1) {
      if (fields.size() != 3 || fields[0] != kMagic || fields[1] != kFormatVersion ||
          fields[2] != KindWord(kind)) {
        error = "not a " + std::string(KindWord(kind)) + " repository of this version";
        return false;
      }
      continue;
    }
    // An entry has three fields and the end marker two, so a key named "end" cannot be mistaken
    // for the marker.
    if (fields.size() == 2 && fields[0] == "end") {
      std::size_t count = 0;
      // Repeated keys are refused further down, so the map's size equals the number of entry lines
      // read. A lost or added line therefore shows up here even when the remaining lines are well
      // formed.
      if (!ParseNumber(fields[1], count) || count != result.size()) {
        error = "entry count does not match at " + LineNumberText(number);
        return false;
      }
      ended = true;
      continue;
    }
    std::string key;
    // The order of the tests matters: the field count is checked before fields[1] is used, and the
    // one-character type is what makes fields[0][0] below valid.
    if (fields.size() != 3 || fields[0].size() != 1 || !Unescape(fields[1], key)) {
      error = "malformed entry at " + LineNumberText(number);
      return false;
    }
    RepositoryValue value;
    switch (fields[0][0]) {
      case 't': {
        std::string decoded;
        if (!Unescape(fields[2], decoded)) {
          error = "malformed text at " + LineNumberText(number);
          return false;
        }
        value = std::move(decoded);
        break;
      }
      case 'r': {
        double real = 0;
        if (!ParseNumber(fields[2], real)) {
          error = "malformed real at " + LineNumberText(number);
          return false;
        }
        value = real;
        break;
      }
      case 'i': {
        int integer = 0;
        // A number outside the range of int is refused, not clipped: with a 32-bit int, 2147483647
        // is read and 2147483648 makes the file damaged.
        if (!ParseNumber(fields[2], integer)) {
          error = "malformed integer at " + LineNumberText(number);
          return false;
        }
        value = integer;
        break;
      }
      default:
        error = "unknown entry type at " + LineNumberText(number);
        return false;
    }
    // Setting repositories are read and written as texts only, so a real or an integer in such a
    // file marks it as damaged. Preference files may hold all three types.
    if (kind == RepositoryKind::kSettings && !std::holds_alternative<std::string>(value)) {
      error = "a setting that is not a text at " + LineNumberText(number);
      return false;
    }
    // emplace does not replace an existing entry, so a false `second` reveals the duplicate. Keys
    // are compared after unescaping: \x41 and A are the same key.
    if (!result.emplace(std::move(key), std::move(value)).second) {
      error = "key given twice at " + LineNumberText(number);
      return false;
    }
  }
  if (!ended) {
    error = number == 0 ? std::string("empty file") : std::string("the end marker is missing");
    return false;
  }
  values.swap(result);
  return true;
}

// Touches no file. `files` is kept by reference and must outlive the store.
RepositoryStore::RepositoryStore(RepositoryKind kind, std::string name, std::string folder,
                                 backend::FileSystem& files)
    : kind_(kind), name_(std::move(name)), folder_(std::move(folder)), files_(files) {}

std::string RepositoryStore::FileName() const { return RepositoryFileName(kind_, name_); }

std::string RepositoryStore::FilePath() const { return backend::JoinPath(folder_, FileName()); }

std::unique_ptr<RepositoryStore> RepositoryStore::Open(RepositoryKind kind,
                                                       const std::string& name) {
  std::string folder;
  // A bad name skips the folder lookup and goes on with an empty folder; the other Open refuses it
  // before using the folder, so the name is reported in one place.
  if (IsValidRepositoryName(name) && !backend::UserSettingsFolder(folder)) {
    VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_NoFolder",
                     "no settings folder for the user (no home folder)");
    return nullptr;
  }
  return Open(kind, name, folder, backend::HostFileSystem());
}

std::unique_ptr<RepositoryStore> RepositoryStore::Open(RepositoryKind kind, const std::string& name,
                                                       const std::string& folder,
                                                       backend::FileSystem& files) {
  if (!IsValidRepositoryName(name)) {
    VRNOmx::LogError(1, __FILE__, __LINE__, "VRNSysRepository_NameRefused",
                     "repository name refused: it does not name a file of the settings folder");
    return nullptr;
  }
  std::unique_ptr<RepositoryStore> store(new RepositoryStore(kind, name, folder, files));
  RepositoryValues values;
  // The first reading takes no lock, so opening a sound file does not wait for a save in progress.
  Load load = store->LoadFile(values, false);
  if (load == Load::kDamaged) {
    // Setting the file aside must not race with another process's save, which may replace
    // the damaged file with a sound one meanwhile: it is done under the save lock, after
    // reading the file again.
    std::string error;
    const std::unique_ptr<backend::FileLock> lock = backend::LockFile(
        files, folder, store->FileName() + kLockSuffix, kRepositoryLockWait, error);
    if (!lock) {
      VRNOmx::LogError(
          2, __FILE__, __LINE__, "VRNSysRepository_Damaged",
          ("damaged repository file " + store->FilePath() + " could not be set aside: " + error)
              .c_str());
      return nullptr;
    }
    // The lock is held to the end of this block, so it covers both this reading and the renaming.
    // With `locked` true the result cannot be kDamaged: the file is sound by now, gone, set aside
    // or unreadable.
    load = store->LoadFile(values, true);
  }
  // kMissing and kSetAside pass with empty `values`: the repository starts empty, and its file is
  // written at the first save.
  if (load == Load::kFailed) return nullptr;
  store->committed_.swap(values);
  return store;
}

// Callers pass `locked` true only while they hold the lock file, because that is what permits the
// rename. `values` is emptied first, so it holds entries only after kRead.
RepositoryStore::Load RepositoryStore::LoadFile(RepositoryValues& values, bool locked) {
  values.clear();
  std::string content;
  std::string error;
  bool too_large = false;
  switch (files_.ReadFile(FilePath(), kMaxRepositoryFileBytes, content, error)) {
    case backend::FileReadStatus::kNotFound:
      return Load::kMissing;
    case backend::FileReadStatus::kError:
      // Starting empty would overwrite the user's file at the next save: refuse instead.
      VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_ReadFailed", error.c_str());
      return Load::kFailed;
    case backend::FileReadStatus::kTooLarge:
      too_large = true;
      break;
    case backend::FileReadStatus::kOk:
      if (DecodeRepository(kind_, content, values, error)) return Load::kRead;
      break;
  }
  // Nothing is logged here: Open reads again under the lock and reports only what that second
  // reading finds.
  if (!locked) return Load::kDamaged;
  std::string moved_to;
  std::string move_error;
  if (!backend::MoveFileAside(files_, folder_, FileName(), kDamagedSuffix, moved_to, move_error)) {
    VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_Damaged",
                     ("damaged repository file " + FilePath() + " (" + error +
                      ") could not be set aside: " + move_error)
                         .c_str());
    return Load::kFailed;
  }
  if (too_large) {
    VRNOmx::LogError(
        2, __FILE__, __LINE__, "VRNSysRepository_Damaged",
        ("repository file " + FilePath() + " is larger than the " +
         std::to_string(kMaxRepositoryFileBytes) + " bytes a repository may hold: kept unread as " +
         moved_to + "; the repository starts empty")
            .c_str());
  } else {
    VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_Damaged",
                     ("damaged repository file " + FilePath() + " (" + error + "), kept as " +
                      moved_to + "; its values are lost to this repository")
                         .c_str());
  }
  values.clear();
  return Load::kSetAside;
}

// Copies the value out under the lock, since a reference into the maps could dangle after a
// concurrent Commit. When the key is absent, `value` is left alone.
bool RepositoryStore::Read(const std::string& key, RepositoryValue& value) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto staged = staged_.find(key);
  if (staged != staged_.end()) {
    value = staged->second;
    return true;
  }
  auto committed = committed_.find(key);
  if (committed == committed_.end()) return false;
  value = committed->second;
  return true;
}

bool RepositoryStore::Write(const std::string& key, RepositoryValue value) {
  std::lock_guard<std::mutex> lock(mutex_);
  staged_.insert_or_assign(key, std::move(value));
  return true;
}

// Builds both new maps as copies and then swaps them in. Copying can run out of memory, but the
// swaps and the clear cannot, so a failed Commit leaves staged, committed and journaled values as
// they were and can be repeated.
void RepositoryStore::Commit() {
  std::lock_guard<std::mutex> lock(mutex_);
  RepositoryValues merged = committed_;
  RepositoryValues journal = journal_;
  for (const auto& [key, value] : staged_) {
    merged.insert_or_assign(key, value);
    journal.insert_or_assign(key, value);
  }
  committed_.swap(merged);
  journal_.swap(journal);
  staged_.clear();
}

void RepositoryStore::Rollback() {
  std::lock_guard<std::mutex> lock(mutex_);
  staged_.clear();
}

// Works on a copy of the journal so that reads, writes and commits can go on during the disk work.
// On failure it returns before journal_ or committed_ changes, which leaves the same keys for the
// next save.
HRESULT RepositoryStore::Save() {
  // One save at a time in the process; the file lock keeps other processes out.
  std::lock_guard<std::mutex> save_lock(save_mutex_);
  RepositoryValues journal;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    journal = journal_;
  }
  RepositoryValues merged;
  const HRESULT status = SaveLocked(journal, merged);
  if (FAILED(status)) return status;
  // The file now holds `merged`. Keys committed again while it was written stay journaled.
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [key, value] : journal) {
    auto pending = journal_.find(key);
    // Comparing values protects a newer commit. If a=1 was saved and a=2 was committed meanwhile,
    // the pending 2 differs from 1 and stays for the next save; an unchanged a=1 is erased.
    if (pending != journal_.end() && pending->second == value) journal_.erase(pending);
  }
  // `merged` knows only the journal copied at the start. Without this step, keys committed during
  // the write would drop out of committed_ and Read would return older values until the next save.
  for (const auto& [key, value] : journal_) merged.insert_or_assign(key, value);
  committed_.swap(merged);
  return S_OK;
}

// The lock object lives until the function returns, so the reading, the merge and the replacement
// form one step for other processes. Releasing it earlier would let another save slip in between
// and be overwritten.
HRESULT RepositoryStore::SaveLocked(const RepositoryValues& journal, RepositoryValues& merged) {
  std::string error;
  const std::unique_ptr<backend::FileLock> lock =
      backend::LockFile(files_, folder_, FileName() + kLockSuffix, kRepositoryLockWait, error);
  if (!lock) {
    VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_SaveFailed", error.c_str());
    return E_FAIL;
  }
  // Under the lock no other save is under way: temporary files left are those of saves that
  // were cut short (a process killed, a power loss).
  backend::RemoveStrayTempFiles(files_, folder_, FileName());
  const Load load = LoadFile(merged, true);
  if (load == Load::kFailed) {
    VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_SaveFailed",
                     ("not saved: " + FilePath() + " cannot be read again").c_str());
    return E_FAIL;
  }
  // `merged` already holds the fresh file contents, so a save with nothing to write still brings
  // in other processes' values. When the file is missing or was set aside, the code goes on and
  // writes a new one, even with no entries.
  if (journal.empty() && load == Load::kRead) return S_OK;  // the file already holds it all
  // Only the journal goes over the file. Laying all of committed_ over it would put back old
  // values for keys that other processes have changed since.
  for (const auto& [key, value] : journal) merged.insert_or_assign(key, value);
  const std::string content = EncodeRepository(kind_, merged);
  // Checked before the file is touched. A text of exactly 16 * 1048576 = 16777216 bytes still
  // passes.
  if (content.size() > kMaxRepositoryFileBytes) {
    VRNOmx::LogError(
        2, __FILE__, __LINE__, "VRNSysRepository_SaveFailed",
        ("not saved: " + FilePath() + " would hold " + std::to_string(content.size()) +
         " bytes, more than the " + std::to_string(kMaxRepositoryFileBytes) + " allowed")
            .c_str());
    return E_FAIL;
  }
  if (!files_.ReplaceFileAtomically(folder_, FileName(), content, error)) {
    VRNOmx::LogError(2, __FILE__, __LINE__, "VRNSysRepository_SaveFailed", error.c_str());
    return E_FAIL;
  }
  return S_OK;
}

void ResetRepositoriesForTesting() {
  ResetSettingRepositoriesForTesting();
  ResetPreferenceRepositoriesForTesting();
}

}  // namespace xcad::platform
