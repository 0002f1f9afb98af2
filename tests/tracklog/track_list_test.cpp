/*
 * Writes small logs to a temporary file, lists their tracks through a LogGroupReader and compares
 * each track's number, start stamp and fix count as one string. The table covers where a track
 * begins and ends.
 */
#include "tracklog/track_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sample_log.h"
#include "support/temp_dir.h"

namespace {

// Each track as "number date time fixes".
std::vector<std::string> Listed(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir.File("log"), bytes);
  LogGroupReader log(dir.File("log").c_str());
  std::vector<std::string> out;
  // The fix count is already final here, so a track can be reported only after the next start line
  // or the log's end is reached. An empty log must still return true, with no call.
  EXPECT_TRUE(ListTracks(log, [&](const TrackSummary& t) {
    out.push_back(std::to_string(t.number) + " " + t.date + " " + t.time + " " +
                  std::to_string(t.fixes));
  }));
  return out;
}

TEST(ListTracksTest, Table) {
  const struct {
    const char* name;
    std::string bytes;
    // Expected in log order, numbered from 0: a lower-case "start of Log" line opens no track 1
    // but raises track 0's count to 1.
    std::vector<std::string> tracks;
  } cases[] = {
      {"two tracks", kTwoTracks, {"0 05/03/2009 14.07.09 2", "1 05/03/2009 16.30.00 1"}},
      {"empty log", "", {}},
      {"lines before the first start belong to no track",
       "01/01/2009 10.00.00 1.0 2.0 3\n" + kTwoTracks,
       {"0 05/03/2009 14.07.09 2", "1 05/03/2009 16.30.00 1"}},
      {"a start line at the very end, no final line feed",
       kTwoTracks + "06/03/2009 08.00.00 Start of Log",
       {"0 05/03/2009 14.07.09 2", "1 05/03/2009 16.30.00 1", "2 06/03/2009 08.00.00 0"}},
      {"two start lines in a row: an empty track",
       "05/03/2009 14.07.09 Start of Log\n05/03/2009 15.00.00 Start of Log\n",
       {"0 05/03/2009 14.07.09 0", "1 05/03/2009 15.00.00 0"}},
      {"\"start\" in lower case is a fix",
       "05/03/2009 14.07.09 Start of Log\n05/03/2009 14.07.10 start of Log\n",
       {"0 05/03/2009 14.07.09 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.bytes), c.tracks) << c.name;
}

}  // namespace
