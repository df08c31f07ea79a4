// Repository files shared by processes and saves that fail or are cut short: the journal merged
// into the file under its lock, temporary files of killed saves removed, damaged files set
// aside at save time, and failed saves that leave the file as it was. The store's reactions to
// each failure are checked over a file system in memory; the host's files are checked with
// real child processes working at once, killed, or refused the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "MemoryFileSystem.h"
#include "SessionTestFixture.h"
#include "TestChildProcess.h"
#include "TestSupport.h"
#include "VRNSysRepositoryInternal.h"
#include "VRNSysSettingRepository.h"

namespace xcad::test {
namespace {

namespace fs = std::filesystem;
using xcad::platform::RepositoryKind;
using xcad::platform::RepositoryStore;
using xcad::platform::RepositoryValue;
using Fault = MemoryFileSystem::Fault;

constexpr char kFolder[] = "settings-folder";

// Repositories over a file system in memory; each store stands for one process.
class MemoryRepositoryTest : public SessionTest {
 protected:
  std::unique_ptr<RepositoryStore> Open(const std::string& name = "Shared",
                                        RepositoryKind kind = RepositoryKind::kPreferences) {
    return RepositoryStore::Open(kind, name, kFolder, files_);
  }
  static void Put(RepositoryStore& store, const std::string& key, RepositoryValue value) {
    ASSERT_TRUE(store.Write(key, std::move(value)));
    store.Commit();
  }
  static std::string Text(const RepositoryStore& store, const std::string& key) {
    RepositoryValue value;
    if (!store.Read(key, value)) return "(none)";
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : "(not a text)";
  }
  std::string& File(const char* name = "Shared.preferences") {
    return files_.Files()[xcad::backend::JoinPath(kFolder, name)];
  }
  std::vector<std::string> TempFiles() {
    std::vector<std::string> temps;
    for (const std::string& name : files_.Names(kFolder)) {
      if (name.find(".tmp.") != std::string::npos) temps.push_back(name);
    }
    return temps;
  }

  MemoryFileSystem files_;
};

TEST_F(MemoryRepositoryTest, SavesOfTwoProcessesKeepEachOthersKeys) {
  std::unique_ptr<RepositoryStore> first = Open();
  std::unique_ptr<RepositoryStore> second = Open();
  Put(*first, "shared", std::string("first"));
  Put(*first, "first.only", std::string("1"));
  Put(*second, "second.only", std::string("2"));
  Put(*second, "shared", std::string("second"));
  ASSERT_EQ(first->Save(), S_OK);
  ASSERT_EQ(second->Save(), S_OK);  // last save wins for the key both changed

  std::unique_ptr<RepositoryStore> reader = Open();
  EXPECT_EQ(Text(*reader, "first.only"), "1");
  EXPECT_EQ(Text(*reader, "second.only"), "2");
  EXPECT_EQ(Text(*reader, "shared"), "second");

  // A save refreshes the process's view with the others' keys; it journals only its own, so
  // saving again does not bring back its old value of the shared key.
  EXPECT_EQ(Text(*first, "second.only"), "(none)");
  ASSERT_EQ(first->Save(), S_OK);
  EXPECT_EQ(Text(*first, "second.only"), "2");
  EXPECT_EQ(Text(*first, "shared"), "second");
  Put(*first, "first.only", std::string("1b"));
  ASSERT_EQ(first->Save(), S_OK);
  EXPECT_EQ(Text(*Open(), "shared"), "second");
  EXPECT_EQ(Text(*Open(), "first.only"), "1b");
  EXPECT_EQ(files_.LocksHeld(), 0);
}

// A save removes the temporary files that its own saves cut short left, and nothing of another
// repository whose name begins like those files: its file, its lock file, its own temporary
// file of a save under way.
TEST_F(MemoryRepositoryTest, SavingKeepsARepositoryNamedLikeItsTemporaryFiles) {
  for (const RepositoryKind kind : {RepositoryKind::kSettings, RepositoryKind::kPreferences}) {
    const std::string file = xcad::platform::RepositoryFileName(kind, "r");
    for (const std::string& neighbour : {file + ".tmp.keep", file + ".tmp.1", file + ".tmp.A"}) {
      SCOPED_TRACE(neighbour);
      files_.Files().clear();
      std::unique_ptr<RepositoryStore> other = Open(neighbour, kind);
      Put(*other, "key", std::string("kept"));
      ASSERT_EQ(other->Save(), S_OK);
      Put(*other, "key", std::string("in flight"));
      files_.FailNextReplace(Fault::kCrashBeforeRename);
      ASSERT_EQ(other->Save(), E_FAIL);
      const std::vector<std::string> before = files_.Names(kFolder);
      ASSERT_EQ(before.size(), 3u);  // its file, its lock file, its temporary file

      std::unique_ptr<RepositoryStore> store = Open("r", kind);
      Put(*store, "k", std::string("v"));
      files_.FailNextReplace(Fault::kCrashWhileWriting);
      ASSERT_EQ(store->Save(), E_FAIL);
      ASSERT_EQ(store->Save(), S_OK);
      std::vector<std::string> after = files_.Names(kFolder);
      for (const std::string& name : before) {
        EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
      }
      after.erase(std::remove_if(after.begin(), after.end(),
                                 [&](const std::string& name) {
                                   return std::find(before.begin(), before.end(), name) !=
                                          before.end();
                                 }),
                  after.end());
      EXPECT_EQ(after, (std::vector<std::string>{file, file + ".lock"}));
      EXPECT_EQ(Text(*Open(neighbour, kind), "key"), "kept");
    }
  }
}

TEST_F(MemoryRepositoryTest, FailedSaveLeavesTheFileAndKeepsTheChangesForTheNextSave) {
  const struct {
    const char* label;
    Fault fault;
    bool fail_lock;
    bool leaves_temp;
  } cases[] = {
      {"crash while writing the temporary file", Fault::kCrashWhileWriting, false, true},
      {"crash before the rename", Fault::kCrashBeforeRename, false, true},
      {"disk full", Fault::kNoSpace, false, false},
      {"read-only folder", Fault::kReadOnly, false, false},
      {"lock file cannot be made", Fault::kNone, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    files_.Files().clear();
    std::unique_ptr<RepositoryStore> store = Open();
    Put(*store, "k", std::string("old"));
    ASSERT_EQ(store->Save(), S_OK);
    const std::string before = File();

    Put(*store, "k", std::string(1000, 'n'));
    files_.FailNextReplace(c.fault);
    files_.FailLocks(c.fail_lock);
    trace_.clear();
    EXPECT_EQ(store->Save(), E_FAIL);
    EXPECT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_SaveFailed"});
    EXPECT_EQ(File(), before);
    EXPECT_EQ(TempFiles().size(), c.leaves_temp ? 1u : 0u);
    EXPECT_EQ(Text(*Open(), "k"), "old");  // another process sees the old, whole file

    // The next save that works writes the change and removes what the failed one left.
    files_.FailLocks(false);
    EXPECT_EQ(store->Save(), S_OK);
    EXPECT_EQ(Text(*Open(), "k"), std::string(1000, 'n'));
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(files_.LocksHeld(), 0);
  }
}

TEST_F(MemoryRepositoryTest, DamagedFileFoundAtSaveIsKeptAside) {
  std::unique_ptr<RepositoryStore> store = Open();
  Put(*store, "mine", std::string("kept"));
  const std::string damaged = "XCADRepository\t1\tpreferences\ni\tDepth\tforty-two\n";
  File() = damaged;  // another program spoiled the file after this process read it
  ASSERT_EQ(store->Save(), S_OK);
  EXPECT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_Damaged"});
  EXPECT_EQ(File("Shared.preferences.damaged"), damaged);
  EXPECT_EQ(Text(*Open(), "mine"), "kept");
}

TEST_F(MemoryRepositoryTest, OversizedFileIsSetAsideWithoutBeingRead) {
  File() = std::string(xcad::platform::kMaxRepositoryFileBytes + 1, 'x');
  std::unique_ptr<RepositoryStore> store = Open();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(files_.BytesRead(), 0u);
  ASSERT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_Damaged"});
  const std::string kept = xcad::backend::JoinPath(kFolder, "Shared.preferences.damaged");
  EXPECT_NE(trace_[0].text.find("larger than the 16777216 bytes"), std::string::npos)
      << trace_[0].text;
  EXPECT_NE(trace_[0].text.find("kept unread as " + kept), std::string::npos) << trace_[0].text;
  EXPECT_EQ(File("Shared.preferences.damaged").size(), xcad::platform::kMaxRepositoryFileBytes + 1);
}

// The two children of TwoProcessesSavingAtOnceKeepBothKeys: each commits and saves its own key
// (named by XCAD_TEST_CHILD_KEY) many times, checking after each save that the file has it.
constexpr int kSavesPerChild = 200;
constexpr char kChildKeyVariable[] = "XCAD_TEST_CHILD_KEY";

TEST(RepositorySharingChild, SavesItsKeyManyTimes) {
  if (!IsChildProcess()) GTEST_SKIP() << "runs only as a child of RepositorySharingTest";
  const char* key = HarnessVariable(kChildKeyVariable);
  ASSERT_NE(key, nullptr);
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Shared", 0);
  ASSERT_NE(settings, nullptr);
  for (int round = 1; round <= kSavesPerChild; ++round) {
    const VRNUnicodeString value(std::to_string(round).c_str());
    ASSERT_EQ(settings->WriteAttr(key, &value), 1);
    ASSERT_EQ(settings->Commit(0), 1);
    ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
  }
  ReportChildSuccess();
}

// The child of KilledSavesLeaveOneCompleteState: saves rounds in which the keys a, b and c all
// hold the round's number, until it is killed.
TEST(RepositorySharingChild, SavesUntilKilled) {
  if (!IsChildProcess()) GTEST_SKIP() << "runs only as a child of RepositorySharingTest";
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Killed", 0);
  ASSERT_NE(settings, nullptr);
  const std::string padding(20000, 'p');  // long enough for a kill to land inside a write
  for (int round = 1; round <= 100000; ++round) {
    const VRNUnicodeString value((std::to_string(round) + padding).c_str());
    for (const char* key : {"a", "b", "c"}) ASSERT_EQ(settings->WriteAttr(key, &value), 1);
    ASSERT_EQ(settings->Commit(0), 1);
    ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
  }
  ReportChildSuccess();
}

// The child of the refused-disk tests: the parent saved "k" = "old"; this save of a long value
// must fail and leave the file as it was. XCAD_TEST_CHILD_KEY says which refusal to set up.
TEST(RepositorySharingChild, SaveIsRefusedByTheDisk) {
  if (!IsChildProcess()) GTEST_SKIP() << "runs only as a child of RepositorySharingTest";
  const std::string refusal = HarnessVariable(kChildKeyVariable);
  if (refusal == "file-size") {
    ASSERT_TRUE(host::LimitFileSize(4096));
  } else {
    ASSERT_TRUE(host::DropRootPrivileges());
  }
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Refused", 0);
  ASSERT_NE(settings, nullptr);
  const std::string path =
      backend::JoinPath(HarnessVariable("XCAD_SETTINGS_DIR"), "Refused.settings");
  const std::string before = ReadFile(path);
  ASSERT_FALSE(before.empty());
  const VRNUnicodeString value(std::string(100000, 'n'));
  ASSERT_EQ(settings->WriteAttr("k", &value), 1);
  ASSERT_EQ(settings->Commit(0), 1);
  EXPECT_EQ(settings->SaveRepository(nullptr), E_FAIL);
  EXPECT_EQ(ReadFile(path), before);
  ReportChildSuccess();
}

class RepositorySharingTest : public SessionTest {
 protected:
  // Names of the files of the settings folder that are neither repositories nor their locks.
  std::vector<std::string> Strays() const {
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp.") != std::string::npos) strays.push_back(name);
    }
    return strays;
  }
  void SaveOld() {
    VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Refused", 0);
    ASSERT_NE(settings, nullptr);
    const VRNUnicodeString old("old");
    ASSERT_EQ(settings->WriteAttr("k", &old), 1);
    ASSERT_EQ(settings->Commit(0), 1);
    ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
  }
};

TEST_F(RepositorySharingTest, TwoProcessesSavingAtOnceKeepBothKeys) {
  SetEnv(kChildKeyVariable, "first");
  ChildTest first("RepositorySharingChild.SavesItsKeyManyTimes");
  SetEnv(kChildKeyVariable, "second");
  ChildTest second("RepositorySharingChild.SavesItsKeyManyTimes");
  SetEnv(kChildKeyVariable, nullptr);
  EXPECT_TRUE(first.Wait());
  EXPECT_TRUE(second.Wait());

  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Shared", 0);
  ASSERT_NE(settings, nullptr);
  const std::string last = std::to_string(kSavesPerChild);
  for (const char* key : {"first", "second"}) {
    VRNUnicodeString value;
    EXPECT_EQ(settings->ReadAttr(key, &value), 1) << key;
    EXPECT_EQ(value, last.c_str()) << key;
  }
  EXPECT_TRUE(Strays().empty());
}

TEST_F(RepositorySharingTest, KilledSavesLeaveOneCompleteStateAndNoStrayFiles) {
  std::mt19937 random(std::random_device{}());
  const std::string path = Path("Killed.settings");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    {
      ChildTest child("RepositorySharingChild.SavesUntilKilled");
      ASSERT_TRUE(child.Started());
      // Wait for the child's saves to begin (its first save makes the lock file), then kill
      // it a random moment later.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!fs::exists(Path("Killed.settings.lock")) &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(fs::exists(Path("Killed.settings.lock")));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
      child.Kill();
    }
    xcad::platform::ResetRepositoriesForTesting();
    trace_.clear();
    VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Killed", 0);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(TraceTags().empty());  // never damaged
    // One complete round: the three keys agree (or none is there yet).
    VRNUnicodeString a, b, c;
    const int found =
        settings->ReadAttr("a", &a) + settings->ReadAttr("b", &b) + settings->ReadAttr("c", &c);
    EXPECT_TRUE(found == 0 || found == 3) << found;
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);

    // The next save removes what the killed one left behind.
    const VRNUnicodeString mark("parent");
    ASSERT_EQ(settings->WriteAttr("parent", &mark), 1);
    ASSERT_EQ(settings->Commit(0), 1);
    ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
    EXPECT_TRUE(Strays().empty());
    fs::remove(path);
    fs::remove(Path("Killed.settings.lock"));
  }
}

TEST_F(RepositorySharingTest, SaveFailsInAReadOnlyFolder) {
  if (!host::FolderPermissionsApply()) {
    GTEST_SKIP() << "a read-only folder still takes new files on this host";
  }
  SaveOld();
  // The child may run as another user: it must read the file and use the lock file, and may
  // not create files in the folder.
  ASSERT_TRUE(host::SetReadOnly(Path("Refused.settings"), false));
  fs::permissions(Path("Refused.settings.lock"), fs::perms::all, fs::perm_options::add);
  ASSERT_TRUE(host::SetReadOnly(folder_, true));
  SetEnv(kChildKeyVariable, "read-only");
  const bool passed = RunTestInChildProcess("RepositorySharingChild.SaveIsRefusedByTheDisk");
  SetEnv(kChildKeyVariable, nullptr);
  ASSERT_TRUE(host::SetReadOnly(folder_, false));
  EXPECT_TRUE(passed);
}

TEST_F(RepositorySharingTest, SaveFailsWhenTheDiskIsFull) {
  if (!host::CanLimitFileSize()) GTEST_SKIP() << "no limit on file sizes on this host";
  SaveOld();
  SetEnv(kChildKeyVariable, "file-size");
  EXPECT_TRUE(RunTestInChildProcess("RepositorySharingChild.SaveIsRefusedByTheDisk"));
  SetEnv(kChildKeyVariable, nullptr);
  EXPECT_TRUE(Strays().empty());
}

}  // namespace
}  // namespace xcad::test
