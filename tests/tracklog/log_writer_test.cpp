#include "tracklog/log_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tracklog/log_lines.h"
#include "tracklog/track_list.h"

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

TEST(TrackLogWriterTest, TornLastLineIsCutBeforeARunAppends) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  const struct {
    const char* name;
    std::string before, kept;
  } cases[] = {
      {"whole lines", kThreeTracks, kThreeTracks},
      {"a torn date and time", kThreeTracks + "23/12/2026 10.00", kThreeTracks},
      {"five words that may be cut", kThreeTracks + "06/03/2009 08.00.06 1.0 2.0 12", kThreeTracks},
      {"a torn first line", "05/03/2009 14.0", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    EXPECT_EQ(AppendRun(path), c.kept + kRun) << c.name;
  }
}

// A power loss may leave any prefix of the log. Whatever it is, the reader reads it, every
// line that was whole stands, and the next run is a track of its own.
TEST(TrackLogWriterTest, EveryPrefixOfALogTakesARunAsItsOwnTrack) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  for (std::size_t length = 0; length <= kThreeTracks.size(); ++length) {
    const std::string prefix = kThreeTracks.substr(0, length);
    const std::string whole = prefix.substr(0, prefix.rfind('\n') + 1);
    WriteFile(path, prefix);
    ASSERT_EQ(AppendRun(path), whole + kRun) << length;
    LogGroupReader reader(path.c_str());
    std::vector<TrackSummary> tracks;
    EXPECT_TRUE(ListTracks(reader, [&](const TrackSummary& t) { tracks.push_back(t); }));
    ASSERT_FALSE(tracks.empty());
    EXPECT_EQ(tracks.back().date + " " + tracks.back().time, "23/12/2026 10.37.56") << length;
    EXPECT_EQ(tracks.back().fixes, 1) << length;
  }
}

}  // namespace
