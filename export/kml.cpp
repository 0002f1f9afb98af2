/*
 * Writes the pieces of a KML document to a FileWriter that the caller owns. A placemark start
 * leaves its coordinates element open, coordinate lines follow, and the placemark end closes it.
 * WriteKmlFix is the quick route for plain log lines and falls back to WriteKmlCoordinates, which
 * escapes where needed; both must produce the same line.
 */
#include "export/kml.h"

#include "export/plain_fix.h"
#include "export/xml_escape.h"
#include "export/xml_plain.h"

namespace {

constexpr std::string_view kIndent = "          ";

void Text(FileWriter& out, std::string_view word) { AppendXmlText(out, word, XmlEncoding::Utf8); }

}  // namespace

void WriteKmlHeader(FileWriter& out, std::string_view colour) {
  // Google Earth's own name for KML 2.2, which the later OGC name replaced; every reader
  // of KML takes both.
  out.Append(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://earth.google.com/kml/2.2\">\n"
      "  <Document>\n"
      "    <name>My GPS Tracks</name>\n"
      "    <description>Track file created with Lodrin v1.2.\n"
      "      Visit www.example.org/lodrin for updates.</description>\n"
      "    <Style id=\"style1\">\n"
      "      <LineStyle>\n"
      "        <color>");
  Text(out, colour);
  out.Append(
      "</color>\n"
      "        <width>4</width>\n"
      "      </LineStyle>\n"
      "      <PolyStyle>\n"
      "        <color>");
  // The polygon style repeats the line's colour, so one choice sets both.
  Text(out, colour);
  out.Append(
      "</color>\n"
      "      </PolyStyle>\n"
      "    </Style>\n");
}

void WriteKmlPlacemarkStart(FileWriter& out, std::string_view name, std::string_view date,
                            std::string_view time) {
  out.Append(
      "    <Placemark>\n"
      "      <name>");
  Text(out, name);
  out.Append("</name>\n      <description>Track covered on ");
  Text(out, date);
  out.Append(", ");
  Text(out, time);
  // With clampToGround, readers drape the line over the terrain and ignore the altitudes that the
  // coordinate lines still carry.
  out.Append(
      "</description>\n"
      "      <styleUrl>#style1</styleUrl>\n"
      "      <LineString>\n"
      "        <extrude>1</extrude>\n"
      "        <tessellate>1</tessellate>\n"
      "        <altitudeMode>clampToGround</altitudeMode>\n"
      "        <coordinates>\n");
}

void WriteKmlCoordinates(FileWriter& out, const FixPoint& point) {
  const auto [latitude, longitude, altitude] = point;
  // The 3 is for two commas and the line end: "7.5", "45.25" and "300" need 10 + 3 + 5 + 3 + 3 =
  // 24 bytes.
  const std::size_t size =
      kIndent.size() + longitude.size() + latitude.size() + altitude.size() + 3;
  const bool plain = IsPlainXml(longitude) && IsPlainXml(latitude) && IsPlainXml(altitude);
  char* at = plain ? out.Reserve(size) : nullptr;
  if (at) {  // the usual line, put together in place
    at = PutBytes(at, kIndent);
    at = PutBytes(at, longitude);
    *at++ = ',';
    at = PutBytes(at, latitude);
    *at++ = ',';
    at = PutBytes(at, altitude);
    *at++ = '\n';
    out.Commit(at);
    return;
  }
  // Slow route for words that need escaping or when Reserve gave no room.
  out.Append(kIndent);
  Text(out, longitude);
  out.Append(',');
  Text(out, latitude);
  out.Append(',');
  Text(out, altitude);
  out.Append('\n');
}

void WriteKmlFix(FileWriter& out, const LogGroup& fix) {
  // Room for three 16-byte copies whatever the word lengths, 61 bytes in all with the indent and
  // separators.
  char* at = IsPlainFixLine(fix) ? out.Reserve(kIndent.size() + 3 * kFixWordCopy + 3) : nullptr;
  if (!at) {
    WriteKmlCoordinates(out, PointOf(fix));
    return;
  }
  at = PutFixed(at, kIndent);
  // Longitude is the fourth word of the log line but comes first in KML, so words 3 and 2 swap
  // places. After a 5-byte word the pointer moves 5, and the comma overwrites the first surplus
  // byte of the copy.
  at = PutFixWord(at, fix.words[3]);
  *at++ = ',';
  at = PutFixWord(at, fix.words[2]);
  *at++ = ',';
  at = PutFixWord(at, fix.words[4]);
  *at++ = '\n';
  // Surplus bytes copied after a short altitude lie past this end and are not committed.
  out.Commit(at);
}

void WriteKmlPlacemarkEnd(FileWriter& out) {
  out.Append(
      "        </coordinates>\n"
      "      </LineString>\n"
      "    </Placemark>\n");
}

void WriteKmlFooter(FileWriter& out) { out.Append("  </Document>\n</kml>"); }
