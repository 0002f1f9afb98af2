/*
 * Checks that rows fetched one at a time through TrackStarts equal those ListTracks gives for the
 * same log. Each table case writes a log into its own folder, then compares both readers with one
 * expected list, so neither can drift from the other unnoticed. The later tests cover a log
 * replaced while it is open and a log that does not exist.
 */
#include "tracklog/track_starts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "tracklog/track_list.h"

namespace {

// The longest row the export list shows.
constexpr std::size_t kRow = 63;

// "DATE TIME" of each track as the listing reads it whole, cut to the row.
std::vector<std::string> Listed(const std::string& path) {
  LogGroupReader log(path.c_str());
  std::vector<std::string> out;
  // The cut comes after date and time are joined, so it counts the blank between them: a date of
  // 62 characters keeps the blank and loses the whole time, 62 + 1 = 63.
  ListTracks(
      log, [&](const TrackSummary& t) { out.push_back((t.date + " " + t.time).substr(0, kRow)); });
  return out;
}

std::vector<std::string> ReadBack(const TrackStarts& starts) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < starts.Count(); ++i) out.push_back(starts.StartText(i, kRow));
  return out;
}

// Whatever the start lines look like, a row read back from its offset is the listing's.
TEST(TrackStartsTest, ReadsBackWhatTheListingReads) {
  const std::string longDate(5000, 'd');
  // The zero-byte case passes its length, 34, because a string built from the bare literal would
  // stop at the zero byte and lose the rest of the line.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
  } cases[] = {
      {"two tracks", kTwoTracks, {"05/03/2009 14.07.09", "05/03/2009 16.30.00"}},
      {"empty log", "", {}},
      {"lines before the first start",
       "01/01/2009 10.00.00 1.0 2.0 3\n" + kTwoTracks,
       {"05/03/2009 14.07.09", "05/03/2009 16.30.00"}},
      {"a start line across lines and blanks",
       "\n\t 06/03/2009\n\n   08.00.00\tStart of\nLog\n",
       {"06/03/2009 08.00.00"}},
      {"a zero byte ends the word as shown",
       std::string("06/03/2009 08.00\0.00 Start of Log\n", 34),
       {"06/03/2009 08.00"}},
      {"words longer than the row",
       longDate + " 08.00.00 Start of Log\n",
       {longDate.substr(0, kRow)}},
      {"the date just fits, the blank too",
       std::string(62, 'x') + " 08.00.00 Start of Log\n",
       {std::string(62, 'x') + " "}},
      {"a start line at the end, no line feed",
       "06/03/2009 08.00.00 Start of Log",
       {"06/03/2009 08.00.00"}},
      {"a short last group is no track",
       kTwoTracks + "06/03/2009 08.00.00 Start of",
       {"05/03/2009 14.07.09", "05/03/2009 16.30.00"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("gps_data.txt");
    WriteFile(path, c.bytes);
    const TrackStarts starts(path.c_str());
    ASSERT_TRUE(starts.IsOpen()) << c.name;
    EXPECT_EQ(ReadBack(starts), c.rows) << c.name;
    EXPECT_EQ(Listed(path), c.rows) << c.name;
  }
}

// The rows stay those of the log as it was opened when a removal replaces it.
TEST(TrackStartsTest, AReplacedLogDoesNotShiftTheRows) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  WriteFile(path, kTwoTracks);
  // Must be opened before the rename below: the path then leads to a log with one track of 2010,
  // so reading by path again would give a different row.
  const TrackStarts starts(path.c_str());
  WriteFile(dir.File("new"), "01/01/2010 00.00.00 Start of Log\n");
  ASSERT_EQ(std::rename(dir.File("new").c_str(), path.c_str()), 0);
  EXPECT_EQ(ReadBack(starts),
            (std::vector<std::string>{"05/03/2009 14.07.09", "05/03/2009 16.30.00"}));
  // With two tracks the valid indexes are 0 and 1; the first one past the end gives an empty text.
  EXPECT_EQ(starts.StartText(2, kRow), "");
}

TEST(TrackStartsTest, AMissingLogIsNotOpen) {
  TempDir dir;
  const TrackStarts starts(dir.File("gps_data.txt").c_str());
  EXPECT_FALSE(starts.IsOpen());
  // The reason for the failed open is kept in the object, so it can be asked for after other
  // calls.
  EXPECT_EQ(starts.OpenError(), ENOENT);
  EXPECT_EQ(starts.Count(), 0u);
  EXPECT_EQ(starts.StartText(0, kRow), "");
}

}  // namespace
