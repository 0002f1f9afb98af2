/*
 * Pins the exact bytes of the GPX writers, line breaks and indentation included. Each test hands
 * Written a function that calls the writers on a FileWriter, and compares the text that comes
 * back. A whole document takes the calls in order: header, then a track's start, points and end,
 * then the footer. The later tests write single pieces without header or footer.
 */
#include "export/gpx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "export_support.h"

namespace {

// Ends in a line feed, unlike the footer, so the first track starts on a line of its own.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<gpx version=\"1.0\"\n"
    "     creator=\"Lodrin 1.2 - www.example.org/lodrin\"\n"
    "     xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
    "     xmlns=\"http://www.topografix.com/GPX/1/0\"\n"
    "     xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
    "http://www.topografix.com/GPX/1/0/gpx.xsd\">\n";

TEST(GpxTest, OneTrackWithTwoFixes) {
  const std::string document = Written([](FileWriter& out) {
    WriteGpxHeader(out);
    WriteGpxTrackStart(out, "Track 1, 05/03/2009 14.07.09");
    WriteGpxPoint(out, {"45.123456", "9.123456", "123"}, "2009-03-05T13:07:12Z");
    // Without a time the point has no time element at all, rather than an empty one.
    WriteGpxPoint(out, {"-45.250000", "-9.500000", "-5"}, "");
    WriteGpxTrackEnd(out);
    WriteGpxFooter(out);
  });
  EXPECT_EQ(document, kHeader +
                          " <trk>\n"
                          "  <name>Track 1, 05/03/2009 14.07.09</name>\n"
                          "  <trkseg>\n"
                          "   <trkpt lat=\"45.123456\" lon=\"9.123456\">\n"
                          "    <ele>123</ele>\n"
                          "    <time>2009-03-05T13:07:12Z</time>\n"
                          "   </trkpt>\n"
                          "   <trkpt lat=\"-45.250000\" lon=\"-9.500000\">\n"
                          "    <ele>-5</ele>\n"
                          "   </trkpt>\n"
                          "  </trkseg>\n"
                          " </trk>\n"
                          "</gpx>");
  EXPECT_EQ(XmllintErrorsOf(document), "");
}

// The track's start opens the segment and its end closes it, so both tags stand even with no point
// between them.
TEST(GpxTest, AnEmptyTrackHasAnEmptySegment) {
  EXPECT_EQ(Written([](FileWriter& out) {
              WriteGpxTrackStart(out, "Track 2, 05/03/2009 16.30.00");
              WriteGpxTrackEnd(out);
            }),
            " <trk>\n  <name>Track 2, 05/03/2009 16.30.00</name>\n  <trkseg>\n"
            "  </trkseg>\n </trk>\n");
}

TEST(GpxTest, TheLogsWordsAreEscaped) {
  const struct {
    const char* what;
    std::function<void(FileWriter&)> write;
    std::string written;
  } cases[] = {
      {"every word of a point",
       [](FileWriter& out) {
         // A double quote is escaped in the attributes only: 9"1 as longitude becomes 9&quot;1,
         // while 1>2" as elevation becomes 1&gt;2" and keeps its quote.
         WriteGpxPoint(out, {"4<5&", "9\"1", "1>2\""}, "");
       },
       "   <trkpt lat=\"4&lt;5&amp;\" lon=\"9&quot;1\">\n"
       "    <ele>1&gt;2\"</ele>\n"
       "   </trkpt>\n"},
      {"one word that needs care among plain ones, in a point with a time",
       [](FileWriter& out) {
         WriteGpxPoint(out, {"45.2\"", "9.1", "12"}, "2009-03-05T13:07:12Z");
       },
       "   <trkpt lat=\"45.2&quot;\" lon=\"9.1\">\n"
       "    <ele>12</ele>\n"
       "    <time>2009-03-05T13:07:12Z</time>\n"
       "   </trkpt>\n"},
      {"the track's name", [](FileWriter& out) { WriteGpxTrackStart(out, "Track 1, a&b <c>"); },
       " <trk>\n  <name>Track 1, a&amp;b &lt;c&gt;</name>\n  <trkseg>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.write), c.written);
  }
}

}  // namespace
