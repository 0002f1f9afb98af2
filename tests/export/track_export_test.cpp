/*
 * Runs whole exports, from a log file to a KML or GPX document, into a path or an open descriptor.
 * The successful ones are compared byte for byte with golden files, under a fixed time zone since
 * GPX times are converted to UTC. Other tests look at what happens to the destination: its mode, a
 * link in its place, a rival export's clean-up. The failure tests expect a status, in places an
 * errno too, and where a path is the destination they check that the folder holds just what it
 * held before.
 */
#include "export/track_export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "export_support.h"
#include "support/file_call_faults.h"
#include "support/racing_cleaner.h"
#include "support/unprivileged.h"

namespace {

// The golden table also passes 7 and -1 as formats; both must come out as KML, so 1 is the one
// value tested that selects GPX.
constexpr int kKml = 0;
constexpr int kGpx = 1;

struct GoldenCase {
  // Empty where the row goes on with the case named above it, in the other format or with another
  // value out of range.
  const char* name;
  const char* log;
  std::vector<int> tracks;
  int format;
  int colour;
  const char* golden;
};

// Rows that share a golden file state that their inputs are equivalent. For example, tracks {2, 7}
// must give the same last_track.gpx as {2}, and colours 8 and -1 the same all_tracks.kml as colour
// 0.
const GoldenCase kGoldenCases[] = {
    {"one track of three, blue", "three_tracks.log", {1}, kKml, 2, "one_of_three_blue.kml"},
    {"tracks 0 and 2", "three_tracks.log", {0, 2}, kGpx, 0, "tracks_0_and_2.gpx"},
    {"all tracks", "three_tracks.log", {0, 1, 2}, kKml, 0, "all_tracks.kml"},
    {"the last track", "three_tracks.log", {2}, kKml, 5, "last_track.kml"},
    {"", "three_tracks.log", {2}, kGpx, 5, "last_track.gpx"},
    {"the last track without a final line feed",
     "no_final_line_feed.log",
     {2},
     kKml,
     5,
     "last_track.kml"},
    {"", "no_final_line_feed.log", {2}, kGpx, 5, "last_track.gpx"},
    {"a number past the last track matches none",
     "three_tracks.log",
     {2, 7},
     kGpx,
     0,
     "last_track.gpx"},
    {"an empty track", "empty_track.log", {0, 1}, kKml, 0, "empty_track.kml"},
    {"", "empty_track.log", {0, 1}, kGpx, 0, "empty_track.gpx"},
    {"lines before the first start line",
     "before_first_start.log",
     {0},
     kKml,
     0,
     "before_first_start.kml"},
    {"", "before_first_start.log", {0}, kGpx, 0, "before_first_start.gpx"},
    {"stamps that give no time", "bad_stamps.log", {0}, kGpx, 0, "bad_stamps.gpx"},
    {"words with markup", "markup_words.log", {0, 1}, kKml, 0, "markup_words.kml"},
    {"", "markup_words.log", {0, 1}, kGpx, 0, "markup_words.gpx"},
    {"words beyond ASCII", "foreign_bytes.log", {0}, kKml, 0, "foreign_bytes.kml"},
    {"", "foreign_bytes.log", {0}, kGpx, 0, "foreign_bytes.gpx"},
    {"tracks over both changes of summer time",
     "summer_time.log",
     {0, 1},
     kGpx,
     0,
     "summer_time.gpx"},
    {"tracks logged while the clocks changed, each on its own",
     "clock_changes.log",
     {0, 1, 2},
     kGpx,
     0,
     "clock_changes.gpx"},
    {"a format other than 1 is KML", "three_tracks.log", {1}, 7, 2, "one_of_three_blue.kml"},
    {"", "three_tracks.log", {1}, -1, 2, "one_of_three_blue.kml"},
    {"a colour out of range is red", "three_tracks.log", {0, 1, 2}, kKml, 8, "all_tracks.kml"},
    {"", "three_tracks.log", {0, 1, 2}, kKml, -1, "all_tracks.kml"},
};

// Both callers pass rows of the static table, which outlive the request, so it may refer to a
// row's track numbers instead of holding its own.
ExportRequest RequestOf(const GoldenCase& c) {
  ExportRequest request;
  request.tracks.numbers = c.tracks;
  request.format = c.format;
  request.colour = c.colour;
  return request;
}

class TrackExportTest : public ::testing::Test {
 protected:
  // Fixes the local zone for the whole test, so that the golden GPX times do not depend on the
  // machine's own zone.
  ScopedTimeZone zone{kGoldenZone};
  TempDir dir;
};

TEST_F(TrackExportTest, GoldenDocumentsIntoAFile) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(std::string(c.golden) + " from " + c.log + ": " + c.name);
    // The same path for each row: from the second on, an export replaces the document of the row
    // before.
    const std::string out = dir.File("out");
    const ExportOutcome outcome =
        ExportTracksToFile(GoldenPath(c.log).c_str(), RequestOf(c), out.c_str());
    EXPECT_EQ(outcome.status, ExportStatus::Done);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(ReadFile(out), ReadFile(GoldenPath(c.golden)));
    EXPECT_EQ(XmllintErrors(out), "");
    // The exact set of names also shows that no temporary file stays behind.
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out"});
  }
}

TEST_F(TrackExportTest, GoldenDocumentsToADescriptor) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(std::string(c.golden) + " from " + c.log + ": " + c.name);
    const std::string out = dir.File("out");
    // O_TRUNC matters here: the test opens the file itself, and a shorter document would otherwise
    // keep the tail of the previous row's.
    const UniqueFd fd(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd);
    const ExportOutcome outcome =
        ExportTracksToDescriptor(GoldenPath(c.log).c_str(), RequestOf(c), fd.get());
    EXPECT_EQ(outcome.status, ExportStatus::Done);
    // The descriptor is still open at this point, so the export must have written out all its
    // bytes before it returned.
    EXPECT_EQ(ReadFile(out), ReadFile(GoldenPath(c.golden)));
  }
}

TEST_F(TrackExportTest, GoldenTimesAreTheLogsLocalTimesInUtc) {
  // Rome is UTC+1 in March: the first fix of three_tracks.log, 05/03/2009 14.07.12.
  const std::string document = ReadFile(GoldenPath("tracks_0_and_2.gpx"));
  // No export runs here. The golden file itself is held to a time worked out by hand, 14.07.12
  // less one hour, so that a wrong golden file cannot agree with an equally wrong export.
  EXPECT_NE(document.find("<time>2009-03-05T13:07:12Z</time>"), std::string::npos);
}

TEST_F(TrackExportTest, AnExistingFileIsReplacedWholeAndKeepsItsMode) {
  const std::string out = dir.File("tracks.kml");
  // Far longer than the new document, so any old bytes left over would show in the comparison.
  WriteFile(out, std::string(100000, 'x'));
  // Under a umask of 022 a newly created file would usually get 0644, so 0640 afterwards means the
  // old file's mode was carried over.
  chmod(out.c_str(), 0640);
  const int tracks[] = {1};
  ExportRequest request;
  request.tracks.numbers = tracks;
  request.colour = 2;
  ASSERT_EQ(ExportTracksToFile(GoldenPath("three_tracks.log").c_str(), request, out.c_str()).status,
            ExportStatus::Done);
  EXPECT_EQ(ReadFile(out), ReadFile(GoldenPath("one_of_three_blue.kml")));
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID and
  // sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A link at the path is what the user agreed to replace: the document takes its place, and
// the file it pointed to is never written through it.
TEST_F(TrackExportTest, ALinkAtThePathIsReplacedAndItsTargetKept) {
  const std::string target = dir.File("target.kml");
  const std::string link = dir.File("link.kml");
  WriteFile(target, "the linked file");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const int tracks[] = {1};
  ExportRequest request;
  request.tracks.numbers = tracks;
  request.colour = 2;
  ASSERT_EQ(
      ExportTracksToFile(GoldenPath("three_tracks.log").c_str(), request, link.c_str()).status,
      ExportStatus::Done);
  EXPECT_EQ(ReadFile(target), "the linked file");
  struct stat st {};
  // lstat looks at the path itself; stat would follow a link that was still there and report its
  // regular target.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFile(link), ReadFile(GoldenPath("one_of_three_blue.kml")));
}

TEST_F(TrackExportTest, ANewFileGetsTheModeThatCreatingItGives) {
  // The umask decides the expected mode: 0666 without the bits of 022 is 0644.
  const mode_t old = umask(022);
  const int tracks[] = {0};
  ExportRequest request;
  request.tracks.numbers = tracks;
  const std::string out = dir.File("new.gpx");
  const ExportOutcome outcome =
      ExportTracksToFile(GoldenPath("three_tracks.log").c_str(), request, out.c_str());
  // The umask belongs to the whole process, so it is restored before the first assertion that
  // could leave the test early.
  umask(old);
  ASSERT_EQ(outcome.status, ExportStatus::Done);
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Another export of the same path clears its stale temporaries first; where temporaries are
// named, it may come just after this export created its own, before that is locked.
TEST_F(TrackExportTest, AnotherExportsCleanUpTakesNoLiveTemporary) {
  for (const auto moment : {RacingCleaner::Moment::Whole, RacingCleaner::Moment::Holding}) {
    SCOPED_TRACE(moment == RacingCleaner::Moment::Whole ? "a clean-up run whole"
                                                        : "a clean-up holding the file");
    const std::string out = dir.File("tracks.kml");
    WriteFile(out, "the previous export");
    const int tracks[] = {1};
    ExportRequest request;
    request.tracks.numbers = tracks;
    request.colour = 2;
    ExportOutcome outcome;
    {
      // The block ends the cleaner's life before the results are examined; the outcome is declared
      // outside to survive it.
      RacingCleaner cleaner(out, moment);
      outcome = ExportTracksToFile(GoldenPath("three_tracks.log").c_str(), request, out.c_str());
      // Without this the test could pass with no race having taken place.
      EXPECT_FALSE(cleaner.Raced().empty());
    }
    EXPECT_EQ(outcome.status, ExportStatus::Done) << std::strerror(outcome.error);
    EXPECT_EQ(ReadFile(out), ReadFile(GoldenPath("one_of_three_blue.kml")));
    // Neither the export's temporary nor anything of the cleaner's may remain beside the document.
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"tracks.kml"});
  }
}

// Each failure leaves what was at the path as it was, and no file of the export's own.
class ExportFailureTest : public TrackExportTest {
 protected:
  // The file is made anew for each test. The request is given the member array, which lives as
  // long as the request does.
  void SetUp() override {
    WriteFile(previous, "the previous export");
    request.tracks.numbers = tracks;
  }
  // Demands that previous.kml is the only entry, so a test must first remove whatever else it put
  // into the folder.
  void ExpectPreviousUntouched() {
    EXPECT_EQ(ReadFile(previous), "the previous export");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"previous.kml"});
  }

  // The base class's dir is constructed before this member, so its path can be used here.
  const std::string previous = dir.File("previous.kml");
  const std::string log = GoldenPath("three_tracks.log");
  const int tracks[3] = {0, 1, 2};
  ExportRequest request;
};

TEST_F(ExportFailureTest, LogMissing) {
  const std::string missing = dir.File("gps_data.txt");
  EXPECT_EQ(ExportTracksToFile(missing.c_str(), request, previous.c_str()).status,
            ExportStatus::LogMissing);
  ExpectPreviousUntouched();
  // A destination that does not exist yet must not be created either; the check of the folder's
  // entries that follows would find new.kml.
  EXPECT_EQ(ExportTracksToFile(missing.c_str(), request, dir.File("new.kml").c_str()).status,
            ExportStatus::LogMissing);
  ExpectPreviousUntouched();
  // Descriptor 1 is the test's own standard output, and here just the status is looked at.
  EXPECT_EQ(ExportTracksToDescriptor(missing.c_str(), request, 1).status, ExportStatus::LogMissing);
}

TEST_F(ExportFailureTest, OutputNotCreatable) {
  const ExportOutcome outcome =
      ExportTracksToFile(log.c_str(), request, dir.File("missing/tracks.kml").c_str());
  EXPECT_EQ(outcome.status, ExportStatus::NotCreated);
  EXPECT_EQ(outcome.error, ENOENT);
  ExpectPreviousUntouched();

  // A folder at the path must be refused, and its emptiness afterwards shows that no temporary was
  // left inside it.
  mkdir(dir.File("folder").c_str(), 0700);
  EXPECT_EQ(ExportTracksToFile(log.c_str(), request, dir.File("folder").c_str()).status,
            ExportStatus::NotCreated);
  EXPECT_TRUE(Entries(dir.File("folder")).empty());
  rmdir(dir.File("folder").c_str());

  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ExportTracksToFile(log.c_str(), request, dir.File("pipe").c_str()).status,
            ExportStatus::NotCreated)
      << "a rename would put a file in place of the pipe";
  struct stat st {};
  EXPECT_TRUE(stat(dir.File("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  // Removed by hand, as the folder was above, since the check below accepts no other entry.
  unlink(dir.File("pipe").c_str());
  ExpectPreviousUntouched();
}

// Log and destination are the same path here. The export must refuse it as NotCreated and leave
// the log's bytes alone, instead of replacing its own input.
TEST_F(ExportFailureTest, TheLogItselfIsNoDestination) {
  const std::string ownLog = dir.File("gps_data.txt");
  WriteFile(ownLog, ReadFile(log));
  EXPECT_EQ(ExportTracksToFile(ownLog.c_str(), request, ownLog.c_str()).status,
            ExportStatus::NotCreated);
  EXPECT_EQ(ReadFile(ownLog), ReadFile(log));
  // The log's copy stays in the folder, so ExpectPreviousUntouched, which allows one name, cannot
  // be used.
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"previous.kml", "gps_data.txt"}));
}

// Root may write anywhere: the exports run without privileges, from a copy of the log in a
// folder of their own, since the checkout may be closed to them (a clone under /root).
TEST_F(ExportFailureTest, ReadOnlyFolderOrFile) {
  TempDir logFolder;
  const std::string ownLog = logFolder.File("gps_data.txt");
  WriteFile(ownLog, ReadFile(log));
  ASSERT_TRUE(GiveToUnprivileged(logFolder.path()));
  ASSERT_TRUE(GiveToUnprivileged(dir.path()));
  // The folder is still writable, and a rename needs no more than that. The refusal therefore has
  // to come from the mode of the file itself.
  chmod(previous.c_str(), 0444);
  EXPECT_TRUE(AsUnprivileged([&] {
    return ExportTracksToFile(ownLog.c_str(), request, previous.c_str()).status ==
           ExportStatus::NotCreated;
  }));
  // 0500 still lets the owner list and enter the folder, but not create a name in it.
  chmod(dir.path().c_str(), 0500);
  EXPECT_TRUE(AsUnprivileged([&] {
    return ExportTracksToFile(ownLog.c_str(), request, dir.File("new.kml").c_str()).status ==
           ExportStatus::NotCreated;
  }));
  // Without the folder's write permission not even a named temporary can be made.
  EXPECT_TRUE(AsUnprivileged([&] {
    FileCallFaults faults;
    // Makes the first create fail with EOPNOTSUPP, as on a file system without unnamed
    // temporaries, so that the export has to try a named one.
    faults.Fail(FileCall::Create, 1, EOPNOTSUPP);
    return ExportTracksToFile(ownLog.c_str(), request, dir.File("new.kml").c_str()).status ==
           ExportStatus::NotCreated;
  }));
  // Given the folder back, the same child exports: the refusals above were the modes'.
  chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(AsUnprivileged([&] {
    const bool done = ExportTracksToFile(ownLog.c_str(), request, dir.File("new.kml").c_str())
                          .status == ExportStatus::Done;
    // unlink comes first in the condition so that it runs even when the export did not report
    // Done; the final check needs new.kml gone.
    return unlink(dir.File("new.kml").c_str()) == 0 && done;
  }));
  ExpectPreviousUntouched();
}

TEST_F(ExportFailureTest, ReadOfTheLogFails) {
  mkdir(dir.File("gps_data.txt").c_str(), 0700);  // opens, but cannot be read
  const ExportOutcome outcome =
      ExportTracksToFile(dir.File("gps_data.txt").c_str(), request, previous.c_str());
  EXPECT_EQ(outcome.status, ExportStatus::ReadFailed);
  // Opening a directory for reading succeeds and read then fails with EISDIR; that errno has to
  // reach the outcome.
  EXPECT_EQ(outcome.error, EISDIR);
  rmdir(dir.File("gps_data.txt").c_str());
  ExpectPreviousUntouched();
}

TEST_F(ExportFailureTest, WriteToAFullDevice) {
  // Opening /dev/full succeeds, while writing to it fails with ENOSPC, so the failure comes after
  // the export has begun.
  const UniqueFd full(open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full);
  const ExportOutcome outcome = ExportTracksToDescriptor(log.c_str(), request, full.get());
  EXPECT_EQ(outcome.status, ExportStatus::WriteFailed);
  EXPECT_EQ(outcome.error, ENOSPC);
}

TEST_F(ExportFailureTest, WriteFailsWhenTheFileCannotGrow) {
  // all_tracks.kml is about 2 KB: the limit cuts it in the middle.
  const std::string result = WithFileSizeLimit(1000, [&] {
    const ExportOutcome outcome = ExportTracksToFile(log.c_str(), request, previous.c_str());
    // Status and error are joined into one string so that a single return value carries both out
    // of the limited run.
    return std::to_string(static_cast<int>(outcome.status)) + " " + std::to_string(outcome.error);
  });
  // EFBIG is what write gives for a file that has reached the size limit.
  EXPECT_EQ(result, std::to_string(static_cast<int>(ExportStatus::WriteFailed)) + " " +
                        std::to_string(EFBIG));
  ExpectPreviousUntouched();
}

TEST_F(ExportFailureTest, ALongLogStopsBeingReadOnceAWriteHasFailed) {
  std::string big = "05/03/2009 14.07.09 Start of Log\n";
  // Each point line has 43 bytes, so the log grows to about 8.6 MB, far more than needs reading
  // before a write fails.
  for (int i = 0; i < 200000; ++i) big += "05/03/2009 14.07.12 45.123456 9.123456 123\n";
  const std::string bigLog = dir.File("gps_data.txt");
  WriteFile(bigLog, big);
  const UniqueFd full(open("/dev/full", O_WRONLY | O_CLOEXEC));
  const UniqueFd reader(open(bigLog.c_str(), O_RDONLY | O_CLOEXEC));
  // A duplicated descriptor shares its file offset with the original, so reader can tell
  // afterwards how far the log was read although the group reader owns the copy.
  LogGroupReader groups{UniqueFd(dup(reader.get()))};
  FileWriter out(full.get(), 4096);
  WriteTrackDocument(groups, request, out);
  EXPECT_TRUE(out.Failed());
  // Asks for the current offset without moving it. An offset equal to the log's size would mean
  // that reading went on to the end despite the failed write.
  EXPECT_LT(lseek(reader.get(), 0, SEEK_CUR), static_cast<off_t>(big.size()))
      << "the rest of the log is not read";
}

}  // namespace
