/*
 * Compares the start and fix lines written to a log with a golden file, then checks altitudes that
 * no int can hold and writes that cannot succeed.
 */
#include "tracklog/log_lines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/temp_dir.h"

namespace {

TEST(LogLinesTest, LinesAsTheRunWritesThem) {
  TempDir dir;
  const std::string path = dir.File("gps_data.txt");
  TrackLogFile log;
  ASSERT_TRUE(OpenTrackLog(log, path.c_str()));
  EXPECT_TRUE(WriteStartLine(log, "05/03/2009 14.07.09"));
  EXPECT_TRUE(WriteFixLine(log, "05/03/2009 14.07.12", 45.123456, 9.123456, 123.9f));
  EXPECT_TRUE(WriteFixLine(log, "05/03/2009 14.07.17", -45.25, -9.5, -5.7f));
  EXPECT_TRUE(WriteFixLine(log, "05/03/2009 14.07.22", 0.0000001, -0.5, -0.3f));
  EXPECT_TRUE(WriteFixLine(log, "05/03/2009 14.07.27", 90, -180, 8848.9f));
  // Each line is in the file before the next is written, with the stream still open.
  EXPECT_EQ(ReadFile(path), ReadFile(LODRIN_TEST_DATA "/tracklog/golden/log_lines.txt"));
}

TEST(LogLinesTest, AltitudesBeyondIntAreCutNotUndefined) {
  // Converting a float outside int's range is undefined in C++, so 1e30 must be pinned to the
  // largest int and NaN turned into 0 first.
  EXPECT_EQ(FormatFixLine("s t", 1, 2, 1e30f), "s t 1.000000 2.000000 2147483647\n");
  EXPECT_EQ(FormatFixLine("s t", 1, 2, std::nanf("")), "s t 1.000000 2.000000 0\n");
}

TEST(LogLinesTest, FailedWriteIsReported) {
  TrackLogFile full;
  // /dev/full opens normally but refuses the bytes, so the failure shows only if the line is
  // flushed before the result is returned.
  ASSERT_TRUE(OpenTrackLog(full, "/dev/full"));
  EXPECT_FALSE(WriteFixLine(full, "05/03/2009 14.07.12", 45, 9, 1));
  TrackLogFile closed;
  EXPECT_FALSE(WriteStartLine(closed, "05/03/2009 14.07.12"));
}

}  // namespace
