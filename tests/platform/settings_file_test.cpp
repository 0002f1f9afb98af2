// The settings file: its text both ways, a write that replaces it whole (0600 in a 0700
// folder), and every kind of damage read as no settings with a reason, the file left alone.
#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/file_call_faults.h"
#include "support/temp_dir.h"

namespace {

int Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(SettingsFile, TextBothWays) {
  const RememberedSettings chosen{true, 120};
  const std::string text = FormatSettings(chosen);
  EXPECT_EQ(text, "# Lodrin's settings, rewritten whenever they change\nlog=1\ninterval=120\n");
  const std::optional<RememberedSettings> back = ParseSettings(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->log);
  EXPECT_EQ(back->intervalSeconds, 120);
  const std::optional<RememberedSettings> plain = ParseSettings("\ninterval=5\nlog=0\n");
  ASSERT_TRUE(plain) << "any order, blank lines";
  EXPECT_FALSE(plain->log);
  EXPECT_EQ(plain->intervalSeconds, 5);
}

TEST(SettingsFile, DamagedTextIsNoSettings) {
  const char* const damaged[] = {
      "",                                  // empty
      "log=1\ninterval=10",                // cut short: no last line feed
      "log=1\ninterval=10\n# a comm",      // cut short in a comment
      "log=1\ninterv",                     // cut in a key
      "log=1\n",                           // no interval
      "interval=10\n",                     // no log
      "log=2\ninterval=10\n",              // no tick
      "log=1\ninterval=0\n",               // no interval
      "log=1\ninterval=-5\n",              //
      "log=1\ninterval=10s\n",             // trailing text
      "log=1\ninterval=99999999999999\n",  // out of range
      "log=1\nlog=0\ninterval=10\n",       // twice
      "log=1\ninterval=10\ncolour=red\n",  // a key of no one's
      "log = 1\ninterval=10\n",            // spaces
      "\x7f"
      "ELF\x02\x01\x01\n",  // binary
  };
  for (const char* text : damaged) EXPECT_FALSE(ParseSettings(text)) << text;
  EXPECT_FALSE(ParseSettings(std::string("log=1\0\ninterval=10\n", 20))) << "a zero byte";
}

TEST(SettingsFile, WrittenWholeInAFolderOfItsOwn) {
  TempDir dir;
  const std::string path = dir.File("config/lodrin/settings");
  std::string why;
  ASSERT_TRUE(WriteSettings(path, {true, 30}, &why)) << why;
  EXPECT_EQ(Mode(path), 0600);
  EXPECT_EQ(Mode(dir.File("config/lodrin")), 0700);
  EXPECT_EQ(Mode(dir.File("config")), 0700);
  const std::optional<RememberedSettings> read = ReadSettings(path, &why);
  ASSERT_TRUE(read) << why;
  EXPECT_TRUE(read->log);
  EXPECT_EQ(read->intervalSeconds, 30);
  ASSERT_TRUE(WriteSettings(path, {false, 1}, &why)) << why;
  EXPECT_EQ(ReadFile(path), FormatSettings({false, 1}));
  EXPECT_EQ(Names(dir.File("config/lodrin")), std::set<std::string>{"settings"})
      << "no temporary file left";
}

TEST(SettingsFile, MissingIsAFirstLaunchAndDamageIsTold) {
  TempDir dir;
  std::string why = "stale";
  EXPECT_FALSE(ReadSettings(dir.File("settings"), &why));
  EXPECT_EQ(why, "") << "a first launch says nothing";

  const std::string binary("\x01\x02\xff\x00garbage", 11);
  const std::string damaged = dir.File("damaged");
  WriteFile(damaged, binary);
  EXPECT_FALSE(ReadSettings(damaged, &why));
  EXPECT_EQ(why, "it is damaged");
  EXPECT_EQ(ReadFile(damaged), binary) << "left as it was";

  const std::string folder = dir.File("folder");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(ReadSettings(folder, &why));
  EXPECT_EQ(why, "it is not a file");

  WriteFile(dir.File("huge"), std::string(100000, '#'));
  EXPECT_FALSE(ReadSettings(dir.File("huge"), &why));
  EXPECT_EQ(why, "it is damaged");
  // Far longer than any file of ours, however well its lines read.
  WriteFile(dir.File("long"), std::string(5000, '#') + "\nlog=1\ninterval=10\n");
  EXPECT_FALSE(ReadSettings(dir.File("long"), &why));
  EXPECT_EQ(why, "it is damaged");
}

TEST(SettingsFile, AWriteThatCannotBeMadeLeavesWhatIsThere) {
  TempDir dir;
  std::string why;
  // A folder where the file would go: the rename cannot replace it, and it stays.
  const std::string folder = dir.File("lodrin/settings");
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/mine", "mine");
  EXPECT_FALSE(WriteSettings(folder, {true, 10}, &why));
  EXPECT_NE(why.find("cannot put the new settings in place"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(folder + "/mine"), "mine");
  EXPECT_EQ(Names(dir.File("lodrin")), std::set<std::string>{"settings"}) << "no temporary left";
  // A folder that cannot be made (a file in its place), as root too.
  WriteFile(dir.File("plain"), "plain");
  EXPECT_FALSE(WriteSettings(dir.File("plain/lodrin/settings"), {true, 10}, &why));
  EXPECT_NE(why.find("cannot make"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(dir.File("plain")), "plain");
}

// The new settings are synced before they take the old ones' place, and the folder after,
// so that a power loss leaves the old settings or the new, never an empty file; a sync that
// fails leaves the old ones.
TEST(SettingsFile, SyncedBeforeTheRenameAndTheFolderAfter) {
  TempDir dir;
  std::string why;
  const std::string path = dir.File("lodrin/settings");
  ASSERT_TRUE(WriteSettings(path, {false, 1}, &why)) << why;
  {
    FileCallFaults faults;
    ASSERT_TRUE(WriteSettings(path, {true, 10}, &why)) << why;
    std::vector<FileCall> calls = faults.Calls();
    std::erase(calls, FileCall::Write);
    EXPECT_EQ(calls, (std::vector<FileCall>{FileCall::SyncFile, FileCall::Rename,
                                            FileCall::SyncFolder}));
  }
  {
    FileCallFaults faults;
    faults.Fail(FileCall::SyncFile, 1, EIO);
    EXPECT_FALSE(WriteSettings(path, {false, 60}, &why));
    EXPECT_EQ(faults.Count(FileCall::Rename), 0);
  }
  EXPECT_EQ(ReadFile(path), FormatSettings({true, 10}));
  EXPECT_EQ(Names(dir.File("lodrin")), std::set<std::string>{"settings"}) << "no temporary left";
}

}  // namespace
