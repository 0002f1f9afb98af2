/*
 * Checks the Win32-style file calls and the path helpers against real folders, links and files in
 * a temporary directory made anew for each test. Paths are built as UTF-8 and widened to UTF-16
 * for the Win32-style calls, while the helpers take them as they are. Enumerate runs a whole
 * search from the first entry to the end, and several tests use it to see what a folder holds,
 * also after a probe. The file mode mask belongs to the whole process, so the test that changes it
 * puts it back.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "platform/wide_text.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }

// Name -> is a folder, for every entry the enumeration reports.
std::map<std::string, bool> Enumerate(const std::string& pattern, bool* released = nullptr) {
  // A sorted map, so that the comparison does not depend on the order in which the folder is read.
  std::map<std::string, bool> seen;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &data);
  // No handle means nothing to close; released keeps the caller's value.
  if (find == INVALID_HANDLE_VALUE) return seen;
  do {
    const std::string name = Utf16ToUtf8(data.cFileName);
    EXPECT_FALSE(seen.count(name)) << name;
    seen[name] = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } while (FindNextFileW(find, &data));
  // At the end of the entries the search has released itself, so FindClose finds no open handle
  // and returns 0. The caller gets true for that.
  if (released) *released = FindClose(find) == 0;
  return seen;
}

TEST(FilesTest, EnumerationReportsFoldersAndFilesButNotDotEntries) {
  TempDir dir;
  mkdir(dir.File("Tracks").c_str(), 0700);
  mkdir(dir.File("Zürich").c_str(), 0700);
  mkdir(dir.File(".hidden").c_str(), 0700);
  WriteFile(dir.File("notes.txt"), "x");
  // The type follows the link's target: link counts as a folder, while dangling has no target and
  // is reported as a file.
  ASSERT_EQ(symlink(dir.File("Tracks").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);

  bool released = false;
  const auto seen = Enumerate(dir.path() + "/*", &released);
  const std::map<std::string, bool> expected = {{"Tracks", true},  {"Zürich", true},
                                                {".hidden", true}, {"notes.txt", false},
                                                {"link", true},    {"dangling", false}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(released) << "the enumeration is released with its last entry";
}

TEST(FilesTest, EmptyOrMissingFolderGivesTheInvalidHandle) {
  TempDir dir;
  WIN32_FIND_DATAW data{};
  // With no dot entries to report, an empty folder has no first entry and gives the same result as
  // a missing one.
  EXPECT_EQ(FindFirstFileW(Wide(dir.path() + "/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileW(Wide(dir.path() + "/missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), 0);
}

TEST(FilesTest, PatternSelectsEntries) {
  TempDir dir;
  WriteFile(dir.File("a.kml"), "");
  WriteFile(dir.File("b.gpx"), "");
  EXPECT_EQ(Enumerate(dir.path() + "/*.kml"), (std::map<std::string, bool>{{"a.kml", false}}));
}

TEST(FilesTest, CloseBeforeTheEnd) {
  TempDir dir;
  WriteFile(dir.File("a"), "");
  WriteFile(dir.File("b"), "");
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(Wide(dir.path() + "/*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  // One of the two entries is still unread, so the search is open and closing it returns 1. After
  // that the handle is spent: both calls below return 0.
  EXPECT_EQ(FindClose(find), 1);
  EXPECT_EQ(FindNextFileW(find, &data), 0);
  EXPECT_EQ(FindClose(find), 0);
}

TEST(FilesTest, DeleteAndMoveWithNonAsciiNames) {
  TempDir dir;
  const std::string log = dir.File("gps_data.txt"), temp = dir.File("gps_daté.tmp");
  WriteFile(log, "old");
  WriteFile(temp, "new");
  EXPECT_EQ(MoveFileW(Wide(temp).c_str(), Wide(log).c_str()), 1);  // replaces in one step
  EXPECT_EQ(ReadFile(log), "new");
  EXPECT_EQ(access(temp.c_str(), F_OK), -1);
  EXPECT_EQ(DeleteFileW(Wide(log).c_str()), 1);
  EXPECT_EQ(DeleteFileW(Wide(log).c_str()), 0);
  // temp was moved away above, so there is no source left.
  EXPECT_EQ(MoveFileW(Wide(temp).c_str(), Wide(log).c_str()), 0);
}

TEST(FilesTest, PathKindLooksAtTheLinkItself) {
  TempDir dir;
  mkdir(dir.File("Maps").c_str(), 0700);
  WriteFile(dir.File("a.kml"), "");
  ASSERT_EQ(symlink(dir.File("Maps").c_str(), dir.File("to-folder").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
  // A link is Other whether its target is a folder or absent; only a path with no entry of its own
  // is Missing. A slash after a real folder makes no difference, and a path leading through a
  // regular file is Missing.
  const struct {
    std::string path;
    PathKind kind;
  } cases[] = {
      {dir.File("Maps"), PathKind::Folder},          {dir.path() + "/Maps/", PathKind::Folder},
      {dir.File("a.kml"), PathKind::Other},          {dir.File("to-folder"), PathKind::Other},
      {dir.File("dangling"), PathKind::Other},       {dir.File("missing"), PathKind::Missing},
      {dir.File("a.kml/inside"), PathKind::Missing},
  };
  for (const auto& c : cases) EXPECT_EQ(PathKindAt(c.path.c_str()), c.kind) << c.path;
}

TEST(FilesTest, OnlyAbsentOrWritableRegularFilesMayBeReplaced) {
  TempDir dir;
  WriteFile(dir.File("old.kml"), "x");
  mkdir(dir.File("folder").c_str(), 0700);
  EXPECT_TRUE(MayReplaceFile(dir.File("new.kml").c_str()));
  EXPECT_TRUE(MayReplaceFile(dir.File("old.kml").c_str()));
  // Cleared so that EISDIR has to come from the next call.
  errno = 0;
  EXPECT_FALSE(MayReplaceFile(dir.File("folder").c_str()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(MayReplaceFile("/dev/null")) << "a rename would replace the device";
  EXPECT_FALSE(MayReplaceFile(dir.File("old.kml/x").c_str())) << "a file is no folder";
  chmod(dir.File("old.kml").c_str(), 0444);
  // Root may write any file: the check runs without privileges.
  ASSERT_TRUE(GiveToUnprivileged(dir.path()));
  const std::string old = dir.File("old.kml");
  EXPECT_TRUE(AsUnprivileged([&] { return !MayReplaceFile(old.c_str()); }));
  EXPECT_TRUE(AsUnprivileged([&] { return MayReplaceFile(dir.File("new.kml").c_str()); }));
}

// The probe is created and removed: nothing is left in the folder either way.
TEST(FilesTest, ProbingAFolderLeavesNothingBehind) {
  TempDir dir;
  EXPECT_TRUE(CanCreateFileIn(dir.path().c_str()));
  EXPECT_TRUE(CanCreateFileIn((dir.path() + "/").c_str()));
  EXPECT_TRUE(Enumerate(dir.path() + "/*").empty());
  WriteFile(dir.File("file"), "x");
  EXPECT_FALSE(CanCreateFileIn(dir.File("missing").c_str()));
  EXPECT_FALSE(CanCreateFileIn(dir.File("file").c_str()));
  // Root may write any folder of its own file system, but never create files in /proc.
  EXPECT_FALSE(CanCreateFileIn("/proc/"));
  EXPECT_EQ(Enumerate(dir.path() + "/*"), (std::map<std::string, bool>{{"file", false}}));
}

TEST(FilesTest, PrivateFoldersAreCreatedDownToTheLast) {
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  // With 022 a folder made with mode 0777 would come out as 0755, so the 0700 expected below
  // cannot come from the mask.
  const mode_t oldMask = umask(022);
  // The doubled and the trailing slash must not produce empty folder names or errors.
  const std::string deep = dir.path() + "/share//data/lodrin/";
  EXPECT_TRUE(CreatePrivateFolders(deep.c_str()));
  for (const char* folder : {"/share", "/share/data", "/share/data/lodrin"}) {
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + folder).c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  EXPECT_TRUE(CreatePrivateFolders(deep.c_str())) << "already there";
  struct stat top {};
  stat(dir.path().c_str(), &top);
  EXPECT_EQ(top.st_mode & 07777, 0755u) << "an existing folder is left as it is";
  WriteFile(dir.File("file"), "x");
  errno = 0;
  EXPECT_FALSE(CreatePrivateFolders(dir.File("file").c_str()));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(CreatePrivateFolders(dir.File("file/lodrin").c_str()));
  umask(oldMask);
}

}  // namespace
