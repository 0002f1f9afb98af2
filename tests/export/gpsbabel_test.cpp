// A real consumer reads what the export writes: GPSBabel converts an exported GPX and an
// exported KML to CSV, which must hold the log's points, and the GPX times it reads must be
// the log's local times (in UTC, and back in local time in the same zone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/track_export.h"
#include "export_support.h"
#include "tracklog/log_groups.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) {
    parts.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

// GPSBabel's unicsv rows of the tracks in the file, without the header and the row number.
std::vector<std::string> Convert(const std::string& format, const std::string& file,
                                 const std::string& options, std::string& header) {
  const std::string csv = file + ".csv";
  const std::string command = "gpsbabel -t -i " + format + " -f '" + file + "' -o unicsv" +
                              options + " -F '" + csv + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command << " (is gpsbabel installed?)";
  std::string text = ReadFile(csv);
  std::erase(text, '\r');  // GPSBabel ends its lines with CR LF
  std::vector<std::string> rows = Split(text, '\n');
  if (rows.empty()) return rows;
  header = rows.front();
  rows.erase(rows.begin());
  for (std::string& row : rows) row = row.substr(row.find(',') + 1);
  return rows;
}

// The fix lines of the log as GPSBabel writes points: latitude, longitude, altitude with one
// decimal, and, when withTime, the log's local date and time as YYYY/MM/DD,hh:mm:ss.
std::vector<std::string> LogPoints(const std::string& log, bool withTime) {
  std::vector<std::string> points;
  LogGroupReader reader(log.c_str());
  LogGroup g;
  while (reader.Next(g)) {
    if (g.isStart || g.track < 0) continue;
    std::string point = std::string(g.words[2]) + "," + std::string(g.words[3]) + "," +
                        std::string(g.words[4]) + ".0";
    if (withTime) {
      const std::string d(g.words[0]), t(g.words[1]);
      point += "," + d.substr(6, 4) + "/" + d.substr(3, 2) + "/" + d.substr(0, 2) + "," +
               t.substr(0, 2) + ":" + t.substr(3, 2) + ":" + t.substr(6, 2);
    }
    points.push_back(point);
  }
  return points;
}

class GpsBabelTest : public ::testing::Test {
 protected:
  std::string Export(const char* log, int format) {
    const std::string out = dir.File(format == 1 ? "tracks.gpx" : "tracks.kml");
    const int tracks[] = {0, 1, 2};
    ExportRequest request;
    request.tracks.numbers = tracks;
    request.format = format;
    EXPECT_EQ(ExportTracksToFile(GoldenPath(log).c_str(), request, out.c_str()).status,
              ExportStatus::Done);
    return out;
  }

  ScopedTimeZone zone{kGoldenZone};  // for the export and for GPSBabel alike
  TempDir dir;
};

TEST_F(GpsBabelTest, ReadsTheGpxPointsWithTheirTimes) {
  for (const char* log : {"three_tracks.log", "summer_time.log"}) {
    SCOPED_TRACE(log);
    const std::string gpx = Export(log, 1);
    std::string header;
    EXPECT_EQ(Convert("gpx", gpx, "", header), LogPoints(GoldenPath(log), true))
        << "GPSBabel shows the UTC times in local time: the log's words again";
    EXPECT_EQ(header, "No,Latitude,Longitude,Altitude,Date,Time");
  }
}

TEST_F(GpsBabelTest, TheGpxTimesAreUtc) {
  std::string header;
  const std::vector<std::string> expected = {
      "45.100000,9.100000,100.0,2009/03/29,00:59:59",  // 01.59.59 winter time, UTC+1
      "45.100100,9.100100,101.0,2009/03/29,01:00:00",  // 03.00.00 summer time, UTC+2
      "45.100200,9.100200,102.0,2009/03/29,01:00:05",
      "45.200000,9.200000,200.0,2009/10/24,23:30:00",  // 01.30.00 summer time
      "45.200100,9.200100,201.0,2009/10/25,00:30:00",  // 02.30.00 taken as summer time
      "45.200200,9.200200,202.0,2009/10/25,02:30:00",  // 03.30.00 winter time
  };
  EXPECT_EQ(Convert("gpx", Export("summer_time.log", 1), ",utc=0", header), expected);
}

TEST_F(GpsBabelTest, ReadsTheKmlPoints) {
  const std::string kml = Export("three_tracks.log", 0);
  std::string header;
  EXPECT_EQ(Convert("kml", kml, "", header), LogPoints(GoldenPath("three_tracks.log"), false));
  EXPECT_EQ(header, "No,Latitude,Longitude,Altitude");
}

}  // namespace
