#include "tracklog/log_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tracklog/log_lines.h"
#include "tracklog/track_list.h"
#include "tracklog/track_removal.h"

namespace {

const std::string kThreeTracks =
    "05/03/2009 14.07.09 Start of Log\n"
    "05/03/2009 14.07.12 45.123456 9.123456 123\n"
    "05/03/2009 16.30.00 Start of Log\n"
    "05/03/2009 16.31.02 -45.200000 -9.200000 -98\n"
    "05/03/2009 16.31.07 -45.200100 -9.200000 -97\n"
    "06/03/2009 08.00.00 Start of Log\n"
    "06/03/2009 08.00.05 1.000000 2.000000 3\n";
const std::string kRun =
    "23/12/2026 10.37.56 Start of Log\n"
    "23/12/2026 10.37.57 45.464315 9.190000 122\n";

std::string AppendRun(const std::string& path) {
  TrackLogFile log;
  EXPECT_TRUE(OpenTrackLog(log, path.c_str()));
  EXPECT_TRUE(WriteStartLine(log, "23/12/2026 10.37.56"));
  EXPECT_TRUE(WriteFixLine(log, "23/12/2026 10.37.57", 45.464315, 9.19, 122.4f));
  return ReadFile(path);
}

std::vector<TrackSummary> Tracks(const std::string& path) {
  LogGroupReader reader(path.c_str());
  std::vector<TrackSummary> tracks;
  EXPECT_TRUE(ListTracks(reader, [&](const TrackSummary& t) { tracks.push_back(t); }));
  return tracks;
}

// Before a run appends, only what would break its lines goes: a last line of fewer than
// five words; a complete last line gets its line feed. CR, LF and CRLF all end a line.
TEST(TrackLogWriterTest, OnlyATornLastLineIsCutBeforeARunAppends) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  const std::string a = "05/03/2009 14.07.09 Start of Log";
  const std::string b = "05/03/2009 14.07.12 45.123456 9.123456 123";
  const std::string four = "06/03/2009 09.00.01 46.2 9.2\n";
  const struct {
    const char* name;
    std::string before, kept;
    bool ownTrack = true;  // the readers' groups take the run as a track of its own
  } cases[] = {
      {"whole lines", kThreeTracks, kThreeTracks},
      {"empty", "", ""},
      {"a last line without line feed", a + "\n" + b, a + "\n" + b + "\n"},
      {"one line without line feed", a, a + "\n"},
      {"five words that may have been cut", kThreeTracks + "06/03/2009 08.00.06 1.0 2.0 12",
       kThreeTracks + "06/03/2009 08.00.06 1.0 2.0 12\n"},
      {"CR line ends", a + "\r" + b + "\r", a + "\r" + b + "\r"},
      {"CR line ends, the last one missing", a + "\r" + b, a + "\r" + b + "\n"},
      {"CRLF line ends", a + "\r\n" + b + "\r\n", a + "\r\n" + b + "\r\n"},
      {"a torn date and time", kThreeTracks + "23/12/2026 10.00", kThreeTracks},
      {"a torn line after CR", a + "\r" + b + "\r05/03/2009 14.0", a + "\r" + b + "\r"},
      {"a torn line after CRLF", a + "\r\n05/03/2009 14.07.1", a + "\r\n"},
      {"a torn first line", "05/03/2009 14.0", ""},
      {"a torn line and its line feed", a + "\n05/03/2009 14.07.12 45.1\n", a + "\n"},
      {"a torn line and blanks", a + "\n05/03/2009 14.07.12 45.1 \t\n ", a + "\n"},
      // The last line is judged by itself: a short line before it shifts the readers' groups
      // from there on, and the run is read as they shift it, but no complete line goes.
      {"a complete last line after a four-word line",
       kThreeTracks + four + "06/03/2009 09.00.02 46.2 9.2 201",
       kThreeTracks + four + "06/03/2009 09.00.02 46.2 9.2 201\n", false},
      {"a complete last line and its line feed after a four-word line",
       kThreeTracks + four + "06/03/2009 09.00.02 46.2 9.2 201\n",
       kThreeTracks + four + "06/03/2009 09.00.02 46.2 9.2 201\n", false},
      {"a torn last line after a four-word line", kThreeTracks + four + "06/03/2009 09.0",
       kThreeTracks + four, false},
      {"a line of seven words", a + " x y\n", a + " x y\n", false},
      {"a short line before a whole one", "a b c\n" + b + "\n", "a b c\n" + b + "\n", false},
      {"a last line of six words", b + " 7", b + " 7\n", false},
      {"blanks after a complete group", b + "  \t", b + "  \t\n"},
      {"blanks after a line end", b + "\n  ", b + "\n  "},
      {"white space alone", " \t ", " \t "},
      {"zero bytes are part of words", b + std::string("\0\0", 2), b + std::string("\0\0\n", 3)},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    EXPECT_EQ(AppendRun(path), c.kept + kRun) << c.name;
    if (!c.ownTrack) continue;
    const std::vector<TrackSummary> tracks = Tracks(path);
    ASSERT_FALSE(tracks.empty()) << c.name;
    EXPECT_EQ(tracks.back().date + " " + tracks.back().time, "23/12/2026 10.37.56") << c.name;
    EXPECT_EQ(tracks.back().fixes, 1) << c.name;
  }
}

// Only the end is read: a last line longer than a block of the backward reader, and a last
// line whose words begin in the block before; the blanks before a torn line's first word stay.
TEST(TrackLogWriterTest, TheLastLineIsFoundAcrossBlocks) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  const std::string head = kThreeTracks + std::string(4090, ' ');
  for (const std::string& tail :
       {std::string("06/03/2009 09.00.02 46.2 9.2 201"), std::string(5000, 'x') + " 1 2 3 4",
        std::string(5000, 'x') + " 1 2"}) {
    WriteFile(path, head + tail);
    const bool whole = std::count(tail.begin(), tail.end(), ' ') == 4;
    ASSERT_EQ(AppendRun(path), (whole ? head + tail + "\n" : head) + kRun)
        << tail.substr(0, 40);
  }
}

// The log is read in blocks and 64-byte windows: a word that crosses either, a group whose
// last word ends the file, a long last word.
TEST(TrackLogWriterTest, GroupsAcrossBlocksOfTheLog) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  const std::string line = "05/03/2009 14.07.12 45.123456 9.123456 123\n";
  for (std::size_t pad :
       {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
        std::size_t{(1 << 20) - 30}, std::size_t{(1 << 20) - 1}, std::size_t{1 << 20}}) {
    // pad bytes of lines and blanks, then one word that the boundary may cut.
    std::string head(pad % line.size(), ' ');
    for (std::size_t i = 0; i < pad / line.size(); ++i) head += line;
    for (const std::string& tail : {std::string("05/03/2009 14.07.12 45.1 9.1 1"),
                                    std::string("05/03/2009 14.07.12 45.1 9.1"),
                                    std::string("05/03/2009 ") + std::string(5000, 'x')}) {
      WriteFile(path, head + tail);
      const std::size_t words = 1 + std::count(tail.begin(), tail.end(), ' ');
      const std::string kept = words == 5 ? head + tail + "\n" : head;
      ASSERT_EQ(AppendRun(path), kept + kRun) << pad << " " << tail.substr(0, 40);
    }
  }
}

// A power loss may leave any prefix of the log. Whatever it is, the reader reads it, every
// group that was whole stands, and the next run is a track of its own.
TEST(TrackLogWriterTest, EveryPrefixOfALogTakesARunAsItsOwnTrack) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  for (std::size_t length = 0; length <= kThreeTracks.size(); ++length) {
    const std::string prefix = kThreeTracks.substr(0, length);
    const std::size_t lineStart = prefix.rfind('\n') + 1;  // 0 when there is none
    const std::string last = prefix.substr(lineStart);
    // The log's lines are five words and single blanks: a torn line is one of fewer words.
    const bool whole = std::count(last.begin(), last.end(), ' ') == 4 && last.back() != ' ';
    const std::string kept = last.empty() ? prefix
                             : whole      ? prefix + "\n"
                                          : prefix.substr(0, lineStart);
    WriteFile(path, prefix);
    ASSERT_EQ(AppendRun(path), kept + kRun) << length;
    const std::vector<TrackSummary> tracks = Tracks(path);
    ASSERT_FALSE(tracks.empty());
    EXPECT_EQ(tracks.back().date + " " + tracks.back().time, "23/12/2026 10.37.56") << length;
    EXPECT_EQ(tracks.back().fixes, 1) << length;
  }
}

std::string FixLine(int second) {
  return FormatFixLine(("23/12/2026 10.38." + std::to_string(10 + second)).c_str(), 45.5, 9.25,
                       static_cast<float>(second));
}

// A removal while the run logs: the writer goes on in its own track whatever was removed.
// When its track was taken, a fresh start line, stamped as the next fix, goes before it.
TEST(TrackLogWriterTest, ARemovalThatTakesTheRunningTrackLeavesTheRunATrackOfItsOwn) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  const std::string first = kThreeTracks.substr(0, kThreeTracks.find("05/03/2009 16.30.00"));
  const std::string others = kThreeTracks.substr(first.size());
  const struct {
    const char* name;
    std::vector<int> removed;
    std::string kept;
  } cases[] = {
      {"other tracks", {0, 2}, others.substr(0, others.find("06/03/2009")) + kRun + FixLine(1)},
      {"nothing", {7}, kThreeTracks + kRun + FixLine(1)},
      // What is left is the running track alone, byte for byte: still the run's.
      {"every track before the running one", {0, 1, 2}, kRun + FixLine(1)},
      {"the running track", {3}, kThreeTracks + "23/12/2026 10.38.11 Start of Log\n" + FixLine(1)},
      {"the running track and others",
       {0, 1, 3},
       others.substr(others.find("06/03/2009")) + "23/12/2026 10.38.11 Start of Log\n" +
           FixLine(1)},
      {"every track", {0, 1, 2, 3}, "23/12/2026 10.38.11 Start of Log\n" + FixLine(1)},
  };
  for (const auto& c : cases) {
    WriteFile(path, kThreeTracks);
    TrackLogFile log;
    ASSERT_TRUE(OpenTrackLog(log, path.c_str()));
    ASSERT_TRUE(WriteStartLine(log, "23/12/2026 10.37.56"));
    ASSERT_TRUE(WriteFixLine(log, "23/12/2026 10.37.57", 45.464315, 9.19, 122.4f));
    ASSERT_EQ(RemoveTracks(path.c_str(), {c.removed}).result, RemovalResult::Removed);
    ASSERT_TRUE(WriteFixLine(log, "23/12/2026 10.38.11", 45.5, 9.25, 1));
    // And the run goes on in that track, also through a second removal of another track.
    ASSERT_EQ(RemoveTracks(path.c_str(), {std::vector<int>{9}}).result, RemovalResult::Removed);
    ASSERT_TRUE(WriteFixLine(log, "23/12/2026 10.38.12", 45.5, 9.25, 2));
    EXPECT_EQ(ReadFile(path), c.kept + FixLine(2)) << c.name;
  }
}

// A fresh start line that cannot be written (writes stop at a file size, as on a full disk)
// leaves its fix out too, so that no fix is counted to the track before the run's; the next
// fix, once writes succeed, begins the track.
TEST(TrackLogWriterTest, NoFixWithoutItsFreshStartLine) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  WriteFile(path, kThreeTracks);
  TrackLogFile log;
  ASSERT_TRUE(OpenTrackLog(log, path.c_str()));
  ASSERT_TRUE(WriteStartLine(log, "23/12/2026 10.37.56"));
  ASSERT_EQ(RemoveTracks(path.c_str(), {std::vector<int>{3}}).result, RemovalResult::Removed);
  std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = kThreeTracks.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const int written = WriteFixLine(log, "23/12/2026 10.38.11", 45.5, 9.25, 1);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ReadFile(path), kThreeTracks);
  ASSERT_TRUE(WriteFixLine(log, "23/12/2026 10.38.12", 45.5, 9.25, 2));
  EXPECT_EQ(ReadFile(path), kThreeTracks + "23/12/2026 10.38.12 Start of Log\n" + FixLine(2));
}

// A start line that cannot be written whole leaves none of it, also in a log that was empty
// (writes stop at a file size, as on a full disk).
TEST(TrackLogWriterTest, ATornStartLineIsCutBack) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG
  for (const std::string& before : {std::string(), kThreeTracks}) {
    WriteFile(path, before);
    TrackLogFile log;
    ASSERT_TRUE(OpenTrackLog(log, path.c_str()));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = WriteStartLine(log, "23/12/2026 10.37.56");
    const int error = errno;
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written) << before.size();
    EXPECT_EQ(error, EFBIG) << before.size();
    EXPECT_EQ(ReadFile(path), before);
  }
}

}  // namespace
