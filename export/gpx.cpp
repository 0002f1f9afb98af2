#include "export/gpx.h"

#include "export/xml_escape.h"

namespace {

void Text(FileWriter& out, std::string_view word) { AppendXmlText(out, word, XmlEncoding::Latin1); }

void Attribute(FileWriter& out, std::string_view word) {
  AppendXmlAttribute(out, word, XmlEncoding::Latin1);
}

}  // namespace

void WriteGpxHeader(FileWriter& out) {
  out.Append(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<gpx version=\"1.0\"\n"
      "     creator=\"Lodrin 1.2 - www.example.org/lodrin\"\n"
      "     xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
      "     xmlns=\"http://www.topografix.com/GPX/1/0\"\n"
      "     xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
      "http://www.topografix.com/GPX/1/0/gpx.xsd\">\n");
}

void WriteGpxTrackStart(FileWriter& out, std::string_view name) {
  out.Append(" <trk>\n  <name>");
  Text(out, name);
  out.Append("</name>\n  <trkseg>\n");
}

void WriteGpxPoint(FileWriter& out, std::string_view longitude, std::string_view latitude,
                   std::string_view elevation, const char* isoTime) {
  out.Append("   <trkpt lat=\"");
  Attribute(out, latitude);
  out.Append("\" lon=\"");
  Attribute(out, longitude);
  out.Append("\">\n    <ele>");
  Text(out, elevation);
  out.Append("</ele>\n");
  if (isoTime) {
    out.Append("    <time>");
    out.Append(isoTime);
    out.Append("</time>\n");
  }
  out.Append("   </trkpt>\n");
}

void WriteGpxTrackEnd(FileWriter& out) { out.Append("  </trkseg>\n </trk>\n"); }

void WriteGpxFooter(FileWriter& out) { out.Append("</gpx>"); }
