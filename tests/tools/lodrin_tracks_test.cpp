// lodrin-tracks through its process interface: arguments in, exit status, standard output and
// standard error out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/track_overview.h"
#include "support/generated_walk.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "ui/track_view_texts.h"

extern char** environ;

namespace {

const std::string kGolden = LODRIN_TEST_DATA "/export/golden/";

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the program with its arguments (argv[0] the program's path), standard output and error
// into files of the folder.
Result RunProgram(const std::vector<std::string>& command, const std::string& folder) {
  const std::string out = folder + "/stdout", err = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  Result r;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

Result RunTracks(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> command{LODRIN_TRACKS};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command, folder);
}

class LodrinTracksTest : public testing::Test {
 protected:
  void SetUp() override { WriteFile(log(), ReadFile(kGolden + "three_tracks.log")); }
  std::string log() const { return dir.File("gps_data.txt"); }
  Result Run(std::vector<std::string> args) { return RunTracks(args, dir.path()); }
  TempDir dir;
};

TEST_F(LodrinTracksTest, ExitStatusAndMessages) {
  const std::string missing = dir.File("none.txt");
  const std::string empty = dir.File("empty.txt");
  WriteFile(empty, "");
  const std::string one = dir.File("one.txt");
  WriteFile(one, "05/03/2009 14.07.09 Start of Log\n");
  WriteFile(dir.File("old.kml"), "mine");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of standard error's first line
  } cases[] = {
      {{}, 2, "lodrin-tracks: a command is needed\nusage: "},
      {{"frobnicate"}, 2, "lodrin-tracks: unknown command: frobnicate\nusage: "},
      {{"list", "--log"}, 2, "lodrin-tracks: --log needs a value\nusage: "},
      {{"list", "--tracks", "0"}, 2, "lodrin-tracks: unknown argument for list: --tracks\n"},
      {{"list", "--log", missing}, 1, "lodrin-tracks: Log file not found! (" + missing + ")\n"},
      {{"remove", "--log", "LOG"}, 2, "lodrin-tracks: remove needs --tracks\n"},
      {{"remove", "--tracks", "3", "--log", "LOG"},
       1,
       "lodrin-tracks: there is no track 3: the log has 3 tracks; the log is unchanged\n"},
      {{"remove", "--tracks", "1", "--log", one},
       1,
       "lodrin-tracks: there is no track 1: the log has 1 track; the log is unchanged\n"},
      {{"remove", "--tracks", "1-", "--log", "LOG"},
       2,
       "lodrin-tracks: not a track number or range: \"1-\"\n"},
      {{"export", "--format", "kml", "--log", "LOG"},
       2,
       "lodrin-tracks: export needs --format and an OUTPUT\n"},
      {{"export", "--format", "svg", "--log", "LOG", "-"}, 2, "lodrin-tracks: unknown format: svg"},
      {{"export", "--format", "kml", "--colour", "mauve", "--log", "LOG", "-"},
       2,
       "lodrin-tracks: unknown colour: mauve\n"},
      {{"export", "--format", "gpx", "--tracks", "0,7", "--log", "LOG", "-"},
       1,
       "lodrin-tracks: there is no track 7: the log has 3 tracks\n"},
      {{"export", "--format", "kml", "--log", "LOG", dir.File("no/such/folder.kml")},
       1,
       "lodrin-tracks: There was an error while creating the file "},
      {{"--version"}, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a == "LOG") a = log();
    }
    const Result r = Run(args);
    const std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << shown << "\n" << r.err;
    if (c.status == 1) {
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
  }
  EXPECT_EQ(Run({"--version"}).out, "lodrin-tracks 1.2\n");
  EXPECT_EQ(Run({"--help"}).out.substr(0, 7), "usage: ");
  EXPECT_EQ(ReadFile(log()), ReadFile(kGolden + "three_tracks.log")) << "no failure touched it";
  EXPECT_EQ(ReadFile(dir.File("old.kml")), "mine");
}

TEST_F(LodrinTracksTest, ExportWritesTheDialogsDocuments) {
  ScopedTimeZone zone("Europe/Rome");  // the zone of the golden GPX times, for the child
  const struct {
    std::vector<std::string> args;
    std::string golden;
  } cases[] = {
      {{"--format", "kml", "--colour", "BLUE", "--tracks", "1"}, "one_of_three_blue.kml"},
      {{"--format", "gpx", "--tracks", "0,2"}, "tracks_0_and_2.gpx"},
      {{"--format", "KML"}, "all_tracks.kml"},
      {{"--format", "kml", "--tracks", "0-2"}, "all_tracks.kml"},
      {{"--format", "kml", "--tracks", "0-2,1"}, "all_tracks.kml"},  // a range inside another
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"export", "--log", log()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("-");
    const Result toStdout = Run(args);
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, ReadFile(kGolden + c.golden)) << c.golden;
    // A file at OUTPUT is replaced whole.
    args.back() = dir.File("out");
    WriteFile(args.back(), std::string(100000, 'x'));
    EXPECT_EQ(Run(args).status, 0);
    EXPECT_EQ(ReadFile(args.back()), ReadFile(kGolden + c.golden)) << c.golden;
  }
}

TEST_F(LodrinTracksTest, RemoveThenList) {
  EXPECT_EQ(Run({"list", "--log", log()}).out,
            "0 05/03/2009 14.07.09 2\n1 05/03/2009 16.30.00 2\n2 06/03/2009 09.00.00 2\n");
  const Result removed = Run({"remove", "--tracks", "0,2", "--log", log()});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out + removed.err, "");
  EXPECT_EQ(Run({"list", "--log", log()}).out, "0 05/03/2009 16.30.00 2\n");
}

TEST_F(LodrinTracksTest, StatsOfKnownDistancesAndDurations) {
  // A degree of latitude is 111.133 km by the program's radius; a tenth of it each step.
  WriteFile(log(),
            "01/01/2024 10.00.00 Start of Log\n"
            "01/01/2024 10.00.05 0.000000 0.000000 0\n"
            "01/01/2024 10.30.05 0.100000 0.000000 0\n"
            "01/01/2024 11.02.03 0.200000 0.000000 0\n"
            "02/01/2024 23.59.00 Start of Log\n"
            "03/01/2024 00.01.00 45.000000 9.000000 0\n"
            "03/01/2024 08.00.00 Start of Log\n"
            "3/01/2024 09.00.00 45.000000 9.000000 0\n"
            "03/01/2024 09.00.00 Start of Log\n"
            "04/01/2024 10.00.00 Start of Log\n"
            "04/01/2024 10.00.00 45.000000 9.000000 0\n"
            "05/01/2024 10.00.00 Start of Log\n"
            "05/01/2024 10.00.01 0.000000 0.000000 0\n"
            "05/01/2024 10.00.02 95.000000 0.000000 0\n"
            "05/01/2024 10.00.03 0.000000 200.000000 0\n"
            "05/01/2024 10.00.04 0.100000 0.000000 0\n");
  EXPECT_EQ(Run({"list", "--stats", "--log", log()}).out,
            "0 01/01/2024 10.00.00 3 22.227 1:02:03 0\n"
            "1 02/01/2024 23.59.00 1 0.000 0:02:00 0\n"     // across midnight
            "2 03/01/2024 08.00.00 1 0.000 - 0\n"           // a stamp that is no date
            "3 03/01/2024 09.00.00 0 0.000 - 0\n"           // no fix
            "4 04/01/2024 10.00.00 1 0.000 0:00:00 0\n"     // a fix at the start's second
            "5 05/01/2024 10.00.00 4 11.113 0:00:04 0\n");  // places off the earth add nothing
}

// The log of the track page's tests: the same fixes, distances, durations and ascents as the
// page shows, words that are no numbers ("abc", "nan", "110x") skipped alike. The empty
// track's duration is unknown here and 0:00:00 on the page.
TEST_F(LodrinTracksTest, StatsAsTheTrackPageCountsThem) {
  WriteFile(log(), ReadFile(LODRIN_TEST_DATA "/ui/golden/track_view.log"));
  EXPECT_EQ(Run({"list", "--stats", "--log", log()}).out,
            "0 04/06/2023 13.41.13 17 0.800 0:08:07 20\n"
            "1 31/12/2023 23.58.00 3 0.222 0:03:30 0\n"
            "2 05/06/2023 09.00.00 0 0.000 - 0\n"
            "3 05/06/2023 10.00.00 4 0.111 0:00:40 0\n");
}

// The figures of every fixture log, to the last printed digit: tracks of one fix, repeated
// fixes, steps across the antimeridian and over the poles, words that are no numbers or no
// place, groups across lines, a word longer than the reader holds, a zero byte.
TEST_F(LodrinTracksTest, StatsOfTheFixtureLogs) {
  ScopedTimeZone zone("Europe/Rome");  // the zone of the fixtures' durations, for the child
  const std::string stats = LODRIN_TEST_DATA "/tools/golden/";
  const struct {
    std::string log, golden;
  } cases[] = {
      {stats + "odd_fixes.log", "odd_fixes.stats"},
      {LODRIN_TEST_DATA "/ui/golden/track_view.log", "track_view.stats"},
      {LODRIN_TEST_DATA "/ui/golden/hostile_figures.log", "hostile_figures.stats"},
      {kGolden + "bad_stamps.log", "bad_stamps.stats"},
      {kGolden + "before_first_start.log", "before_first_start.stats"},
      {kGolden + "clock_changes.log", "clock_changes.stats"},
      {kGolden + "empty_track.log", "empty_track.stats"},
      {kGolden + "foreign_bytes.log", "foreign_bytes.stats"},
      {kGolden + "markup_words.log", "markup_words.stats"},
      {kGolden + "no_final_line_feed.log", "no_final_line_feed.stats"},
      {kGolden + "summer_time.log", "summer_time.stats"},
      {kGolden + "three_tracks.log", "three_tracks.stats"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"list", "--stats", "--log", c.log});
    EXPECT_EQ(r.status, 0) << c.log << ": " << r.err;
    EXPECT_EQ(r.out, ReadFile(stats + c.golden)) << c.log;
  }
}

// A track of the generated walk's altitudes at a fix a second from 10.00.00, heading north.
std::string WalkTrack(const std::string& date, const std::vector<double>& altitudes) {
  std::string lines = date + " 10.00.00 Start of Log\n";
  for (std::size_t t = 0; t < altitudes.size(); ++t) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %02zu.%02zu.%02zu 45.%06zu 9.000000 %.0f\n", date.c_str(),
                  (10 + t / 3600) % 24, t / 60 % 60, t % 60, t * 5, altitudes[t]);
    lines += line;
  }
  return lines;
}

// Half an hour up a slope of 100 m, the altitude wandering by 5 m: the ascent column is the
// climb, not the wander.
TEST_F(LodrinTracksTest, StatsAscentOfAGeneratedClimb) {
  WriteFile(log(), WalkTrack("01/01/2024", Altitudes(Climb, {5, 1})));
  const Result r = Run({"list", "--stats", "--log", log()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string prefix = "0 01/01/2024 10.00.00 1800 ";
  ASSERT_EQ(r.out.compare(0, prefix.size(), prefix), 0) << r.out;
  const int ascent = std::stoi(r.out.substr(r.out.rfind(' ') + 1));
  EXPECT_GE(ascent, 90) << r.out;
  EXPECT_LE(ascent, 115) << r.out;
}

// The track page and list --stats give the same ascent for the same lines: generated walks,
// and one with fixes logged without altitude (0) among its own.
TEST_F(LodrinTracksTest, StatsAscentIsThePagesAscent) {
  std::string lines = WalkTrack("01/01/2024", Altitudes(Hills, {5, 2})) +
                      WalkTrack("02/01/2024", Altitudes(Flat, {5, 3})) +
                      WalkTrack("03/01/2024", Altitudes(Climb, {3, 4}));
  std::vector<double> gaps = Altitudes(Hills, {3, 5});
  for (std::size_t t = 100; t < gaps.size(); t += 97) gaps[t] = 0;
  lines += WalkTrack("04/01/2024", gaps);
  WriteFile(log(), lines);
  const Result r = Run({"list", "--stats", "--log", log()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream rows(r.out);
  std::string row;
  int track = 0;
  for (; std::getline(rows, row); ++track) {
    TrackOverview overview;
    ASSERT_EQ(ReadTrackOverview(log().c_str(), track, overview), OverviewResult::Read);
    EXPECT_EQ(row.substr(row.rfind(' ') + 1) + " m", DescribeTrack(overview).ascent) << row;
  }
  EXPECT_EQ(track, 4);
}

TEST_F(LodrinTracksTest, WhereIsBesideTheProgram) {
  const Result r = Run({"where"});
  EXPECT_EQ(r.status, 0);
  const std::string program = LODRIN_TRACKS;
  EXPECT_EQ(r.out, program.substr(0, program.rfind('/') + 1) + "gps_data.txt\n");
}

// A copy in a folder named bin is an installed one: it logs in the data folder, for root too
// and though it could write its own folder. `where` only tells, and makes nothing.
class InstalledCopyTest : public LodrinTracksTest {
 protected:
  void SetUp() override {
    LodrinTracksTest::SetUp();
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(LODRIN_TRACKS, bin + "/lodrin-tracks");
    std::filesystem::create_directories(home);
    chmod(dir.path().c_str(), 0755);
  }
  Result RunCopy(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    std::vector<std::string> command{"env", "-u", "XDG_DATA_HOME", "HOME=" + home};
    command.insert(command.end(), env.begin(), env.end());
    command.push_back(bin + "/lodrin-tracks");
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, dir.path());
  }
  const std::string bin = dir.File("bin"), home = dir.File("home");
  const std::string data = home + "/.local/share/lodrin";
};

TEST_F(InstalledCopyTest, LogsInTheDataFolderAndWhereMakesNothing) {
  const Result r = RunCopy({"where"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, data + "/gps_data.txt\n");
  EXPECT_FALSE(std::filesystem::exists(home + "/.local")) << "where makes nothing";
  const std::string xdg = dir.File("xdg");
  EXPECT_EQ(RunCopy({"where"}, {"XDG_DATA_HOME=" + xdg}).out, xdg + "/lodrin/gps_data.txt\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin), {}), 1) << "no probe left";
}

// A log that the copy kept beside itself before is moved into the data folder once, and
// found there from then on.
TEST_F(InstalledCopyTest, AnOldLogIsMovedIntoTheDataFolder) {
  std::filesystem::copy_file(log(), bin + "/gps_data.txt");
  EXPECT_EQ(RunCopy({"where"}).out, bin + "/gps_data.txt\n") << "not moved yet";
  const Result listed = RunCopy({"list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "0 05/03/2009 14.07.09 2\n1 05/03/2009 16.30.00 2\n2 06/03/2009 09.00.00 2\n");
  EXPECT_FALSE(std::filesystem::exists(bin + "/gps_data.txt"));
  EXPECT_EQ(ReadFile(data + "/gps_data.txt"), ReadFile(log()));
  struct stat st {};
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(RunCopy({"where"}).out, data + "/gps_data.txt\n");
}

// Where the old log cannot be moved (here the data folder cannot be made), it is used where
// it is, and no track is lost.
TEST_F(InstalledCopyTest, AnOldLogThatCannotBeMovedIsUsedWhereItIs) {
  std::filesystem::copy_file(log(), bin + "/gps_data.txt");
  std::filesystem::create_directories(home + "/.local/share");
  WriteFile(data, "a file where the folder would be");
  const Result removed = RunCopy({"remove", "--tracks", "1"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(RunCopy({"list"}).out, "0 05/03/2009 14.07.09 2\n1 06/03/2009 09.00.00 2\n");
  EXPECT_EQ(RunCopy({"where"}).out, bin + "/gps_data.txt\n");
}

// Without a home (no absolute HOME, and a passwd home that is no folder, as nobody's is) the
// log has no place: a clear message, never a log under /.local/share.
TEST_F(InstalledCopyTest, NoHomeIsSaid) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  chmod(bin.c_str(), 0755);
  const Result r = RunProgram({"runuser", "-u", "nobody", "--", "env", "-u", "HOME", "-u",
                               "XDG_DATA_HOME", bin + "/lodrin-tracks", "where"},
                              dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("there is no home folder for the track log"), std::string::npos) << r.err;
}

// Any other copy whose folder the user cannot write logs in the data folder too; it is made
// by a run, not by `where`. Root may write any folder, so as root the copy runs as nobody.
TEST_F(LodrinTracksTest, WhereIsInTheDataFolderWhenTheProgramsFolderCannotBeWritten) {
  const std::string copy = dir.File("opt"), data = dir.File("data");
  std::filesystem::create_directories(copy);
  std::filesystem::copy_file(LODRIN_TRACKS, copy + "/lodrin-tracks");
  std::filesystem::create_directories(data);
  const bool asRoot = geteuid() == 0;
  chmod(dir.path().c_str(), 0755);
  chmod(copy.c_str(), 0555);
  chmod(data.c_str(), asRoot ? 0777 : 0755);
  std::vector<std::string> command{"env", "XDG_DATA_HOME=" + data, copy + "/lodrin-tracks",
                                   "where"};
  if (asRoot) command.insert(command.begin(), {"runuser", "-u", "nobody", "--"});
  const Result r = RunProgram(command, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, data + "/lodrin/gps_data.txt\n");
  EXPECT_FALSE(std::filesystem::exists(data + "/lodrin"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(copy), {}), 1) << "no probe left";
}

}  // namespace
