/*
 * Checks the KML writers by cutting their output into lines and comparing chosen ones by index, so
 * an added or removed line shifts the later expectations. One helper writes a complete document
 * with two fixes in a given colour; the layout and colour tests both use it. The remaining tests
 * write single fragments, where the indices count from the fragment's own first line.
 */
#include "export/kml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_support.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  // Text that ends in a line feed therefore gives an empty last element: "a\n" becomes "a" and "".
  lines.push_back(text.substr(from));  // after the last line end: the unterminated rest
  return lines;
}

std::string OneTrackTwoFixes(const char* colour) {
  return Written([&](FileWriter& out) {
    WriteKmlHeader(out, colour);
    WriteKmlPlacemarkStart(out, "Track 1", "05/03/2009", "14.07.09");
    WriteKmlCoordinates(out, {"45.123456", "9.123456", "123"});
    WriteKmlCoordinates(out, {"-45.250000", "-9.500000", "-5"});
    WriteKmlPlacemarkEnd(out);
    WriteKmlFooter(out);
  });
}

TEST(KmlTest, OneTrackWithTwoFixes) {
  const std::string document = OneTrackTwoFixes(KmlColourTable[2]);
  const auto lines = Lines(document);
  // Header 15 lines, placemark start 9, one per fix, placemark end 3, footer 2: 31 in all, so the
  // fixes are at 24 and 25. It is an ASSERT because the indexing below would otherwise run past
  // the vector.
  ASSERT_EQ(lines.size(), 15u + 9 + 2 + 3 + 2);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(lines[1], "<kml xmlns=\"http://earth.google.com/kml/2.2\">");
  EXPECT_EQ(lines[4], "    <description>Track file created with Lodrin v1.2.");
  EXPECT_EQ(lines[5], "      Visit www.example.org/lodrin for updates.</description>");
  EXPECT_EQ(lines[8], "        <color>FFFF0000</color>");
  EXPECT_EQ(lines[12], "        <color>FFFF0000</color>");
  EXPECT_EQ(lines[16], "      <name>Track 1</name>");
  EXPECT_EQ(lines[17], "      <description>Track covered on 05/03/2009, 14.07.09</description>");
  // Longitude comes first here, although the writer is given latitude, longitude, altitude.
  EXPECT_EQ(lines[24], "          9.123456,45.123456,123");
  EXPECT_EQ(lines[25], "          -9.500000,-45.250000,-5");
  EXPECT_EQ(lines[29], "  </Document>");
  EXPECT_EQ(lines[30], "</kml>") << "and no line end after it";
  EXPECT_EQ(XmllintErrorsOf(document), "");
}

TEST(KmlTest, EveryColourGoesIntoBothColorElements) {
  // In table order, with the digits as KML has them: alpha, blue, green, red. FF0000FF is thus
  // opaque red. Each index below kKmlColourCount needs an entry here.
  const char* expected[] = {"FF0000FF", "FF00FF00", "FFFF0000", "FFFFFF00",
                            "FFFF00FF", "FF00FFFF", "FFFFFFFF", "FF000000"};
  for (int i = 0; i < kKmlColourCount; ++i) {
    const auto lines = Lines(OneTrackTwoFixes(KmlColourTable[i]));
    EXPECT_EQ(lines[8], std::string("        <color>") + expected[i] + "</color>") << i;
    EXPECT_EQ(lines[12], lines[8]) << i;
  }
}

TEST(KmlTest, AnEmptyPlacemarkHoldsNoCoordinateLine) {
  const auto lines = Lines(Written([](FileWriter& out) {
    WriteKmlPlacemarkStart(out, "Track 1", "05/03/2009", "14.07.09");
    WriteKmlPlacemarkEnd(out);
  }));
  // The 1 is the empty string Lines adds after the final line feed.
  ASSERT_EQ(lines.size(), 9u + 3 + 1);
  EXPECT_EQ(lines[8], "        <coordinates>");
  EXPECT_EQ(lines[9], "        </coordinates>");
}

TEST(KmlTest, TheLogsWordsAreEscaped) {
  EXPECT_EQ(Written([](FileWriter& out) {
              WriteKmlCoordinates(out, {"4&5", "9<1", "\"7\""});
            }),
            "          9&lt;1,4&amp;5,\"7\"\n");
  // One word that needs care among plain ones.
  EXPECT_EQ(Written([](FileWriter& out) {
              // The single byte E9 is é in ISO-8859-1 and must come out as the two bytes C3 A9,
              // since the KML header declares UTF-8.
              WriteKmlCoordinates(out, {"45.2", "9.1", "1\xE9"});
            }),
            "          9.1,45.2,1\xC3\xA9\n");
  const auto lines = Lines(
      Written([](FileWriter& out) { WriteKmlPlacemarkStart(out, "Track <1>", "a&b", "c>d"); }));
  EXPECT_EQ(lines[1], "      <name>Track &lt;1&gt;</name>");
  EXPECT_EQ(lines[2], "      <description>Track covered on a&amp;b, c&gt;d</description>");
}

}  // namespace
