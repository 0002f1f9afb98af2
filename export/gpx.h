// The GPX 1.0 document of an export: a track with one segment per exported track, a track
// point per fix with its elevation and, when its stamp converts, its time. Each operation
// appends one block of lines; the export pass calls them in document order. Every word
// inserted is XML-escaped (xml_escape.h); the document declares ISO-8859-1 and ends with
// "</gpx>" and no line end.
#pragma once

#include <string_view>

#include "export/fix_point.h"
#include "platform/file_writer.h"
#include "tracklog/log_groups.h"

// The declaration and the gpx start tag with the creator and the GPX 1.0 namespaces.
void WriteGpxHeader(FileWriter& out);
// A track named name and the opening of its segment.
void WriteGpxTrackStart(FileWriter& out, std::string_view name);
// One track point: the latitude, longitude and altitude (the elevation) words of a fix line,
// and its time as ToIsoTimestamp (gpx_time.h) made it, or an empty one for a point without a
// time.
void WriteGpxPoint(FileWriter& out, const FixPoint& point, std::string_view isoTime);
// The same for a fix line as a LogGroupReader gave it.
void WriteGpxFix(FileWriter& out, const LogGroup& fix, std::string_view isoTime);
void WriteGpxTrackEnd(FileWriter& out);
void WriteGpxFooter(FileWriter& out);
