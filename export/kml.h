// The KML 2.2 document of an export: one line style shared by every track, and a placemark
// holding a line string per track. Each operation appends one block of lines; the export
// pass calls them in document order with a coordinate line per fix in between. Every word
// inserted is XML-escaped (xml_escape.h); the document is UTF-8 and ends with "</kml>" and
// no line end.
#pragma once

#include <string_view>

#include "export/fix_point.h"
#include "platform/file_writer.h"
#include "tracklog/log_groups.h"

constexpr int kKmlColourCount = 8;

// The rows of the export dialog's colour list as KML colours, which are aabbggrr, not
// rrggbb: red, green, blue, cyan, magenta, yellow, white, black, all opaque.
inline constexpr const char* KmlColourTable[kKmlColourCount] = {
    "FF0000FF", "FF00FF00", "FFFF0000", "FFFFFF00", "FFFF00FF", "FF00FFFF", "FFFFFFFF", "FF000000",
};

// The declaration, the document's name and credit, and the style "style1" in the colour.
void WriteKmlHeader(FileWriter& out, std::string_view colour);
// A placemark named name, described by the date and time words of the track's start line,
// up to the opening of its coordinates.
void WriteKmlPlacemarkStart(FileWriter& out, std::string_view name, std::string_view date,
                            std::string_view time);
// One point of the line string: longitude, latitude and altitude, the log's words unchanged.
void WriteKmlCoordinates(FileWriter& out, const FixPoint& point);
// The same for a fix line as a LogGroupReader gave it.
void WriteKmlFix(FileWriter& out, const LogGroup& fix);
void WriteKmlPlacemarkEnd(FileWriter& out);
void WriteKmlFooter(FileWriter& out);
