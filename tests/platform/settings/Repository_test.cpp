// Settings and preference repositories: staging, commit and rollback, typed values, atomic
// saves, read-back in a new process, refused names and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>

#include "HostTestSupport.h"
#include "SessionTestFixture.h"
#include "TestChildProcess.h"
#include "TestSupport.h"
#include "VRNSysPreferenceRepository.h"
#include "VRNSysSettingRepository.h"

namespace xcad::test {
namespace {

namespace fs = std::filesystem;

using RepositoryTest = SessionTest;

// Binary mode keeps each "\n" as the one byte given, on hosts that translate line ends too, so
// damaged and cut contents reach the disk exactly as written. The stream closes on return, before
// a repository opens the path.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A value passes through three states here: staged by WriteAttr, committed, and saved. Each reset
// drops what the process holds, so the next GetRepository has to build its view from the file, and
// a read after it shows what the save really wrote.
TEST_F(RepositoryTest, WritesAreStagedUntilCommitAndKeptOnlyWhenSaved) {
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Staging", 0);
  ASSERT_NE(settings, nullptr);
  // A second request for the same name gives the same object, so callers in one process share its
  // staged values.
  EXPECT_EQ(settings, VRNSysSettingRepository::GetRepository("Staging", 0));

  const VRNUnicodeString value("KDR");
  ASSERT_EQ(settings->WriteAttr("CurrentEnvironment", &value), 1);
  VRNUnicodeString read;
  EXPECT_EQ(settings->ReadAttr("CurrentEnvironment", &read), 1);  // staged values are read
  EXPECT_EQ(read, "KDR");

  // Saved before the commit: the file does not hold the staged value.
  ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
  xcad::platform::ResetRepositoriesForTesting();
  settings = VRNSysSettingRepository::GetRepository("Staging", 0);
  ASSERT_NE(settings, nullptr);
  // The target starts with a known text, so the check below can tell a refused read that leaves it
  // alone from one that clears it.
  VRNUnicodeString untouched("unchanged");
  EXPECT_EQ(settings->ReadAttr("CurrentEnvironment", &untouched), 0);
  EXPECT_EQ(untouched, "unchanged");

  // The value is written again because the reset threw away the staged one along with the
  // repository.
  ASSERT_EQ(settings->WriteAttr("CurrentEnvironment", &value), 1);
  EXPECT_EQ(settings->Commit(0), 1);
  ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
  xcad::platform::ResetRepositoriesForTesting();
  settings = VRNSysSettingRepository::GetRepository("Staging", 0);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->ReadAttr("CurrentEnvironment", &read), 1);
  EXPECT_EQ(read, "KDR");
}

TEST_F(RepositoryTest, RollbackDropsStagedValuesAndLeavesTheFileAsItWas) {
  VRNSysPreferenceRepository* prefs =
      VRNSysPreferenceRepository::GetPreferenceRepository("Rollback");
  ASSERT_NE(prefs, nullptr);
  const int depth = 7;
  ASSERT_EQ(prefs->WritePreference("KDR.Depth", &depth), 1);
  ASSERT_EQ(prefs->Commit(), 1);
  ASSERT_EQ(prefs->SaveRepository(nullptr), S_OK);
  const std::string path = Path("Rollback.preferences");
  const std::string before = ReadFile(path);
  ASSERT_FALSE(before.empty());

  // One staged change replaces a saved key and the other adds a new key, since a rollback has to
  // undo both kinds: the depth goes from 8 back to 7, and the name is absent again.
  const int other = 8;
  const VRNUnicodeString text("x");
  ASSERT_EQ(prefs->WritePreference("KDR.Depth", &other), 1);
  ASSERT_EQ(prefs->WritePreference("KDR.Name", &text), 1);
  EXPECT_EQ(prefs->Rollback(), S_OK);
  int read = 0;
  EXPECT_EQ(prefs->ReadPreference("KDR.Depth", &read), 1);
  EXPECT_EQ(read, 7);
  VRNUnicodeString name;
  EXPECT_EQ(prefs->ReadPreference("KDR.Name", &name), 0);
  // The save after a rollback succeeds and gives the same bytes as before, so the comparison also
  // relies on equal contents being written in the same form each time.
  ASSERT_EQ(prefs->SaveRepository(nullptr), S_OK);
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(RepositoryTest, TypedValuesReadBackWithTheirType) {
  VRNSysPreferenceRepository* prefs = VRNSysPreferenceRepository::GetPreferenceRepository("Typed");
  ASSERT_NE(prefs, nullptr);
  // Tabs and line breaks separate fields and entries in the file, so they must be escaped on
  // saving, as must the backslash. The space after \x01 ends that hex escape; without it the
  // letters c, a and f would be read as more hex digits. The last two bytes are one UTF-8
  // character.
  const VRNUnicodeString text("tab\there\nline \\ back\x01 caf\xC3\xA9");
  // 0.1 has no exact binary form, so the exact comparison after the reset holds only if the file
  // keeps enough digits to give back the same double.
  const double real = 0.1;
  const double huge = -1.5e300;
  // The smallest 32-bit int is written as a subtraction because 2147483648 does not fit in an int
  // before the minus sign is applied.
  const int integer = -2147483647 - 1;
  ASSERT_EQ(prefs->WritePreference("text", &text), 1);
  ASSERT_EQ(prefs->WritePreference("real", &real), 1);
  ASSERT_EQ(prefs->WritePreference("huge", &huge), 1);
  ASSERT_EQ(prefs->WritePreference("integer", &integer), 1);
  ASSERT_EQ(prefs->WritePreference("key\twith\nbreaks", &integer), 1);
  EXPECT_EQ(prefs->WritePreference("array", &integer, 2), 0);  // one value per key
  ASSERT_EQ(prefs->Commit(), 1);
  ASSERT_EQ(prefs->SaveRepository(nullptr), S_OK);

  xcad::platform::ResetRepositoriesForTesting();
  prefs = VRNSysPreferenceRepository::GetPreferenceRepository("Typed");
  ASSERT_NE(prefs, nullptr);
  VRNUnicodeString text_read;
  double real_read = 0;
  int int_read = 0;
  EXPECT_EQ(prefs->ReadPreference("text", &text_read), 1);
  EXPECT_EQ(text_read, text);
  EXPECT_EQ(prefs->ReadPreference("real", &real_read), 1);
  EXPECT_EQ(real_read, 0.1);
  EXPECT_EQ(prefs->ReadPreference("huge", &real_read), 1);
  EXPECT_EQ(real_read, -1.5e300);
  EXPECT_EQ(prefs->ReadPreference("integer", &int_read), 1);
  EXPECT_EQ(int_read, integer);
  // Cleared because the next read expects the same number; a value left over from the read above
  // would hide a failure.
  int_read = 0;
  EXPECT_EQ(prefs->ReadPreference("key\twith\nbreaks", &int_read), 1);
  EXPECT_EQ(int_read, integer);

  // A value is not read as another type, and the target is left as it was.
  int_read = 5;
  EXPECT_EQ(prefs->ReadPreference("real", &int_read), 0);
  EXPECT_EQ(prefs->ReadPreference("text", &int_read), 0);
  EXPECT_EQ(int_read, 5);
  EXPECT_EQ(prefs->ReadPreference("integer", &real_read), 0);
  EXPECT_EQ(prefs->ReadPreference("integer", &text_read), 0);
  EXPECT_EQ(prefs->ReadPreference(nullptr, &int_read), 0);
  // The cast gives the null target a type, as a bare nullptr does not say which kind of value is
  // asked for.
  EXPECT_EQ(prefs->ReadPreference("integer", static_cast<int*>(nullptr)), 0);
}

TEST_F(RepositoryTest, SettingsAndPreferencesOfOneNameAreDistinct) {
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Same", 0);
  VRNSysPreferenceRepository* prefs = VRNSysPreferenceRepository::GetPreferenceRepository("Same");
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(prefs, nullptr);
  const VRNUnicodeString value("setting");
  ASSERT_EQ(settings->WriteAttr("k", &value), 1);
  VRNUnicodeString read;
  // The setting is only staged, but staged values are visible to reads of their own repository, so
  // a 0 here shows that the preferences do not share it.
  EXPECT_EQ(prefs->ReadPreference("k", &read), 0);
  // A name passed to SaveRepository must be the repository's own; it does not save under another
  // name. Other tests pass null, which is accepted too.
  EXPECT_EQ(settings->SaveRepository("Other"), E_INVALIDARG);
  EXPECT_EQ(settings->SaveRepository("Same"), S_OK);
}

TEST_F(RepositoryTest, NamesThatLeaveTheSettingsFolderGetNoRepository) {
  // The list covers the empty name, the two dot names, both kinds of slash, a colon, and control
  // characters including 0x7f.
  const char* refused[] = {"",     ".",      "..",          "../escape", "a/b",    "/etc/passwd",
                           "a\\b", "C:evil", "line\nbreak", "bell\x07",  "del\x7f"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(VRNSysSettingRepository::GetRepository(name, 0), nullptr);
    EXPECT_EQ(VRNSysPreferenceRepository::GetPreferenceRepository(name), nullptr);
  }
  EXPECT_EQ(VRNSysSettingRepository::GetRepository(nullptr, 0), nullptr);
  EXPECT_EQ(VRNSysPreferenceRepository::GetPreferenceRepository(nullptr), nullptr);
  // Refused names must leave nothing on the disk. This is checked before the accepted name below,
  // so nothing done for that one can count.
  EXPECT_TRUE(fs::is_empty(folder_));
  // Dots inside a name are harmless.
  EXPECT_NE(VRNSysSettingRepository::GetRepository("release..notes", 0), nullptr);
}

TEST_F(RepositoryTest, DamagedFileIsReportedAndKeptAside) {
  // The header is good, so the fault lies in the entry, whose integer is not a number, and in the
  // absent end line.
  const std::string damaged_content = "XCADRepository\t1\tpreferences\ni\tDepth\tforty-two\n";
  // The order matters and the folder is not emptied between rounds: the first round takes
  // ".damaged", so the second finds it in use and must choose ".damaged.2" without overwriting the
  // earlier copy.
  for (const char* suffix : {".damaged", ".damaged.2"}) {
    SCOPED_TRACE(suffix);
    WriteFile(Path("Damaged.preferences"), damaged_content);
    // Without the reset the second round would get the repository already in memory, and the new
    // damaged file would not be read.
    xcad::platform::ResetRepositoriesForTesting();
    trace_.clear();
    VRNSysPreferenceRepository* prefs =
        VRNSysPreferenceRepository::GetPreferenceRepository("Damaged");
    ASSERT_NE(prefs, nullptr);
    int depth = 0;
    EXPECT_EQ(prefs->ReadPreference("Depth", &depth), 0);
    ASSERT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_Damaged"});
    EXPECT_EQ(ReadFile(Path(std::string("Damaged.preferences") + suffix)), damaged_content);
    EXPECT_FALSE(fs::exists(Path("Damaged.preferences")));
  }
}

TEST_F(RepositoryTest, TruncatedOrForeignFilesAreDamaged) {
  VRNSysPreferenceRepository* prefs = VRNSysPreferenceRepository::GetPreferenceRepository("Cut");
  const int value = 1;
  ASSERT_EQ(prefs->WritePreference("a", &value), 1);
  ASSERT_EQ(prefs->WritePreference("b", &value), 1);
  ASSERT_EQ(prefs->Commit(), 1);
  ASSERT_EQ(prefs->SaveRepository(nullptr), S_OK);
  const std::string whole = ReadFile(Path("Cut.preferences"));
  // The end line carries the number of entries. In the third case b is cut away but the line still
  // says 2 with only a left, so the count gives it away. The settings case is complete in itself,
  // and only the kind in its header is wrong.
  const std::string cases[] = {
      whole.substr(0, whole.size() - 1),                 // last line cut short
      whole.substr(0, whole.find("end")),                // end marker lost
      whole.substr(0, whole.find("i\tb")) + "end\t2\n",  // an entry lost
      "XCADRepository\t1\tsettings\nend\t0\n",           // a settings file
      "",                                                // empty
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    // The folder is emptied for each case because a ".damaged" file from the case before would
    // satisfy the last check by itself.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    WriteFile(Path("Cut.preferences"), content);
    xcad::platform::ResetRepositoriesForTesting();
    trace_.clear();
    ASSERT_NE(VRNSysPreferenceRepository::GetPreferenceRepository("Cut"), nullptr);
    EXPECT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_Damaged"});
    EXPECT_TRUE(fs::exists(Path("Cut.preferences.damaged")));
  }
}

// A file that cannot be read is treated differently from a damaged one: the caller gets null
// instead of an empty repository, and what stands at the path is not moved aside.
TEST_F(RepositoryTest, UnreadableFileGivesNoRepository) {
  fs::create_directory(Path("Blocked.settings"));  // a folder where the file should be
  EXPECT_EQ(VRNSysSettingRepository::GetRepository("Blocked", 0), nullptr);
  EXPECT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_ReadFailed"});
  EXPECT_TRUE(fs::is_directory(Path("Blocked.settings")));
}

TEST_F(RepositoryTest, FifoNamedLikeTheFileIsRefusedWithoutWaiting) {
  if (!host::MakeFifo(Path("Pipe.settings"))) GTEST_SKIP() << "no FIFOs on this host";
  // Opening a FIFO for reading waits for a writer: a hang here is the fault.
  EXPECT_EQ(VRNSysSettingRepository::GetRepository("Pipe", 0), nullptr);
  EXPECT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_ReadFailed"});
}

TEST_F(RepositoryTest, HugeFileIsSetAsideWithoutBeingRead) {
  // 3 GB, sparse: reading it whole would take 3 GB of memory before finding it damaged.
  WriteFile(Path("Huge.settings"), "XCADRepository\t1\tsettings\n");
  // Growing the file fills it with zeros that a sparse file system need not store. The size is
  // 3221225472 bytes, far over the limit of 16777216, and the wide type is needed because 3 << 30
  // overflows a 32-bit int.
  fs::resize_file(Path("Huge.settings"), std::uintmax_t{3} << 30);
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("Huge", 0);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(TraceTags(), std::vector<std::string>{"VRNSysRepository_Damaged"});
  EXPECT_EQ(fs::file_size(Path("Huge.settings.damaged")), std::uintmax_t{3} << 30);
  EXPECT_FALSE(fs::exists(Path("Huge.settings")));
  fs::remove(Path("Huge.settings.damaged"));

  // A save never writes a file that the next read would refuse.
  const VRNUnicodeString big(std::string(std::size_t{16} << 20, 'x'));
  // The value alone is 16 << 20 = 16777216 bytes, exactly the limit, so the header, key and end
  // line push the file over it. Writing and committing still succeed; it is the save that refuses.
  ASSERT_EQ(settings->WriteAttr("big", &big), 1);
  ASSERT_EQ(settings->Commit(0), 1);
  EXPECT_EQ(settings->SaveRepository(nullptr), E_FAIL);
  // Only the last tag is compared because the report of the damaged file is still in the trace.
  EXPECT_EQ(TraceTags().back(), "VRNSysRepository_SaveFailed");
  EXPECT_FALSE(fs::exists(Path("Huge.settings")));
}

// Runs in a child process started by ReadBackInANewProcess: reads what the parent saved.
TEST(RepositoryChild, ReadsBackWhatTheParentSaved) {
  if (!IsChildProcess()) GTEST_SKIP() << "runs only as the child of ReadBackInANewProcess";
  VRNSysPreferenceRepository* prefs =
      VRNSysPreferenceRepository::GetPreferenceRepository("NewProcess");
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("NewProcess", 0);
  ASSERT_NE(prefs, nullptr);
  ASSERT_NE(settings, nullptr);
  double real = 0;
  VRNUnicodeString text;
  // These checks are ASSERTs because a failed one leaves the test at once, so success is reported
  // to the parent only when both values have been read back correctly.
  ASSERT_EQ(prefs->ReadPreference("real", &real), 1);
  ASSERT_EQ(settings->ReadAttr("text", &text), 1);
  ASSERT_EQ(real, 2.5);
  ASSERT_EQ(text, "saved by the parent");
  ReportChildSuccess();
}

TEST_F(RepositoryTest, ReadBackInANewProcess) {
  VRNSysPreferenceRepository* prefs =
      VRNSysPreferenceRepository::GetPreferenceRepository("NewProcess");
  VRNSysSettingRepository* settings = VRNSysSettingRepository::GetRepository("NewProcess", 0);
  const double real = 2.5;
  const VRNUnicodeString text("saved by the parent");
  ASSERT_EQ(prefs->WritePreference("real", &real), 1);
  ASSERT_EQ(settings->WriteAttr("text", &text), 1);
  ASSERT_EQ(prefs->Commit(), 1);
  ASSERT_EQ(settings->Commit(0), 1);
  ASSERT_EQ(prefs->SaveRepository(nullptr), S_OK);
  ASSERT_EQ(settings->SaveRepository(nullptr), S_OK);
  // The string must match the suite and test name of the child above, so rename them together.
  EXPECT_TRUE(RunTestInChildProcess("RepositoryChild.ReadsBackWhatTheParentSaved"));
}

}  // namespace
}  // namespace xcad::test
