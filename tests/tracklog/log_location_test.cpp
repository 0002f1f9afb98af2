#include "tracklog/log_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "support/temp_dir.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The program "runs" from a folder of the test's choosing, with a home and data folder of its
// own.
class LogLocationTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    SetModuleFileNameOverride(std::nullopt);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void RunFrom(const std::string& programFolder) {
    const std::string path = programFolder + "/lodrin";
    SetModuleFileNameOverride(std::u16string(path.begin(), path.end()));
  }
  bool Locate() {
    std::memset(folder, 'x', sizeof folder);
    std::memset(log, 'x', sizeof log);
    problem.clear();
    return LocateTrackLog(folder, log, problem);
  }
  void ExpectIn(const std::string& dir) {
    EXPECT_EQ(std::string(folder), dir);
    EXPECT_EQ(std::string(log), dir + "gps_data.txt");
    EXPECT_EQ(problem, "");
  }
  void ExpectCleared() {
    for (const char* buffer : {folder, log}) {
      for (std::size_t i = 0; i < kTextSize; ++i) ASSERT_EQ(buffer[i], 0);
    }
  }

  TempDir home, program;
  char folder[kTextSize], log[kTextSize];
  std::string problem;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LogLocationTest, AFolderTheUserCanWriteKeepsTheLogBesideTheProgram) {
  RunFrom(program.path());
  ASSERT_TRUE(Locate());
  ExpectIn(program.path() + "/");
  EXPECT_FALSE(std::filesystem::exists(home.File(".local"))) << "no data folder made";
  EXPECT_TRUE(std::filesystem::is_empty(program.path())) << "the probe is gone";
}

// A folder that cannot be written (missing, or /proc, which not even root may write) sends
// the log to the data folder, which is made private to the user with its missing parents.
TEST_F(LogLocationTest, AFolderTheUserCannotWriteSendsTheLogToTheDataFolder) {
  TempDir data;
  const struct {
    std::string programFolder;
    std::optional<std::string> xdgDataHome;  // unset when none
    std::string made;                        // the first folder created
    std::string expected;
  } cases[] = {
      {"/proc", std::nullopt, home.File(".local"), home.path() + "/.local/share/lodrin/"},
      {program.File("missing"), "relative", home.File(".local"),
       home.path() + "/.local/share/lodrin/"},
      {"/proc", data.File("xdg"), data.File("xdg"), data.path() + "/xdg/lodrin/"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(c.made);
    if (c.xdgDataHome) {
      setenv("XDG_DATA_HOME", c.xdgDataHome->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    RunFrom(c.programFolder);
    const mode_t oldMask = umask(022);
    ASSERT_TRUE(Locate()) << problem;
    umask(oldMask);
    ExpectIn(c.expected);
    EXPECT_EQ(ModeOf(c.expected), S_IFDIR | 0700) << c.expected;
    EXPECT_EQ(ModeOf(c.made), S_IFDIR | 0700) << c.made;
  }
  // Found again as it is: nothing is changed in a folder that exists.
  chmod((data.path() + "/xdg/lodrin").c_str(), 0750);
  ASSERT_TRUE(Locate());
  EXPECT_EQ(ModeOf(data.path() + "/xdg/lodrin"), S_IFDIR | 0750);
}

// A copy in a folder named bin is installed: its log is in the data folder, though the folder
// could be written (as root's /usr/bin or anyone's ~/.local/bin); a log it kept beside itself
// before is moved there, once.
TEST_F(LogLocationTest, AnInstalledCopyLogsInTheDataFolderAndMovesItsOldLog) {
  const std::string bin = program.File("bin");
  std::filesystem::create_directories(bin);
  WriteFile(bin + "/gps_data.txt", "old tracks\n");
  RunFrom(bin);
  const std::string data = home.path() + "/.local/share/lodrin/";
  char reported[kTextSize];
  ASSERT_TRUE(LocateTrackLog(folder, reported, problem, LogUse::Report));
  EXPECT_EQ(std::string(reported), bin + "/gps_data.txt") << "told, not moved";
  EXPECT_FALSE(std::filesystem::exists(home.File(".local")));
  ASSERT_TRUE(Locate()) << problem;
  ExpectIn(data);
  EXPECT_EQ(ReadFile(data + "gps_data.txt"), "old tracks\n");
  EXPECT_TRUE(std::filesystem::is_empty(bin));
  // A log in both places: the data folder's is the log, the other is left alone.
  WriteFile(bin + "/gps_data.txt", "older\n");
  ASSERT_TRUE(Locate());
  ExpectIn(data);
  EXPECT_EQ(ReadFile(data + "gps_data.txt"), "old tracks\n");
  EXPECT_EQ(ReadFile(bin + "/gps_data.txt"), "older\n");
}

// A data folder that cannot be made still names the log: opening it fails later, and says so.
TEST_F(LogLocationTest, ADataFolderThatCannotBeMadeStillNamesTheLog) {
  WriteFile(home.File("file"), "x");
  setenv("XDG_DATA_HOME", home.File("file").c_str(), 1);
  RunFrom("/proc");
  ASSERT_TRUE(Locate());
  ExpectIn(home.File("file") + "/lodrin/");
}

// 244 bytes of folder (with its "/") and "gps_data.txt" leave no room for the terminator.
TEST_F(LogLocationTest, AFolderThatLeavesNoRoomForTheNamesIsRefused) {
  const std::string longFolder =
      program.path() + "/" + std::string(242 - program.path().size(), 'a');
  ASSERT_TRUE(std::filesystem::create_directory(longFolder));
  RunFrom(longFolder);
  EXPECT_FALSE(Locate());
  ExpectCleared();
  EXPECT_EQ(problem,
            "the path of the program's folder is too long for its track log (at most 255 bytes "
            "with gps_data.txt): move the program to a shorter path");

  // One byte less fits.
  const std::string shorter = longFolder.substr(0, longFolder.size() - 1);
  ASSERT_TRUE(std::filesystem::create_directory(shorter));
  RunFrom(shorter);
  ASSERT_TRUE(Locate()) << problem;
  EXPECT_EQ(std::strlen(log), 255u);

  // "/lodrin/" and "gps_data.txt" leave 235 bytes for XDG_DATA_HOME.
  const std::string longData = "/" + std::string(235, 'd');
  setenv("XDG_DATA_HOME", longData.c_str(), 1);
  RunFrom("/proc");
  EXPECT_FALSE(Locate());
  ExpectCleared();
  EXPECT_EQ(problem, "the path of the data folder " + longData +
                         "/lodrin/ is too long for the track log (at most 255 bytes with "
                         "gps_data.txt): set XDG_DATA_HOME to a shorter path");
  setenv("XDG_DATA_HOME", longData.substr(0, 235).c_str(), 1);
  ASSERT_TRUE(Locate());
  EXPECT_EQ(std::strlen(log), 255u);
}

TEST_F(LogLocationTest, AProgramFolderThatCannotBeFoundIsRefused) {
  SetModuleFileNameOverride(u"/" + std::u16string(260, u'a') + u"/lodrin");
  EXPECT_FALSE(Locate());
  ExpectCleared();
  EXPECT_EQ(problem, "the path of the program's folder cannot be found or is too long");
}

}  // namespace
