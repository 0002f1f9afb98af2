// The KML and GPX export of any log: the document must be well-formed XML in the encoding it
// declares, with one placemark (KML) or track (GPX) per selected track and one coordinate
// line or track point per fix group of the selected tracks, as a second pass over the log
// with the selected-track walk counts them.
//
// Input: a byte for the format (bits 0..1, the format list's row: 1 GPX, others KML) and the
// colour (the rest, a row from -1 to 9, so that rows outside the list come too); a byte whose
// bit 0 selects every track and whose bits 1..3 count the numbers that follow as gaps; a byte
// for the writer's buffer size (0 for the usual one); then the log.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "export/track_export.h"
#include "fuzz_log.h"
#include "platform/file_writer.h"
#include "tracklog/log_groups.h"
#include "tracklog/track_selection.h"

namespace {

struct Counts {
  long tracks = 0;
  long points = 0;
};

// The selected tracks of the log and their fix groups.
Counts CountSelected(std::string_view log, const TrackSelection& selection) {
  LogGroupReader reader(MemoryFile(log));
  SelectedTrackWalk walk{selection};
  Counts counts;
  LogGroup group;
  while (reader.Next(group)) {
    if (!InSelectedTrack(walk, group)) continue;
    ++(group.isStart ? counts.tracks : counts.points);
  }
  return counts;
}

std::string_view NameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The lines of a coordinates element that hold a point: every one of them has its commas.
long CoordinateLines(xmlNode* coordinates) {
  xmlChar* content = xmlNodeGetContent(coordinates);
  const std::string_view text = content ? reinterpret_cast<const char*>(content) : "";
  long lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(at, end - at).find_first_not_of(' ') != std::string_view::npos) ++lines;
    at = end + 1;
  }
  xmlFree(content);
  return lines;
}

void CheckTime(xmlNode* time) {
  xmlChar* content = xmlNodeGetContent(time);
  const std::string_view text = content ? reinterpret_cast<const char*>(content) : "";
  FUZZ_CHECK(text.size() == 20 && text[4] == '-' && text[10] == 'T' && text[19] == 'Z');
  xmlFree(content);
}

void CountDocument(xmlNode* node, bool kml, Counts& counts) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string_view name = NameOf(node);
    if (name == (kml ? "Placemark" : "trk")) ++counts.tracks;
    if (kml && name == "coordinates") counts.points += CoordinateLines(node);
    if (!kml && name == "trkpt") ++counts.points;
    if (!kml && name == "time") CheckTime(node);
    CountDocument(node->children, kml, counts);
  }
}

// Nothing outside the document is ever read: no DTD, no external entity.
xmlParserInputPtr NoEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void CheckDocument(const std::string& document, bool kml, const Counts& expected) {
  xmlResetLastError();
  xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "export.xml",
                              nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    const xmlError* error = xmlGetLastError();
    std::fprintf(stderr, "not well-formed: %s\n%s\n", error ? error->message : "?",
                 document.c_str());
    FuzzFailure("the exported document is well-formed XML");
  }
  xmlNode* root = xmlDocGetRootElement(doc);
  FUZZ_CHECK(root && NameOf(root) == (kml ? "kml" : "gpx"));
  Counts found;
  CountDocument(root, kml, found);
  xmlFreeDoc(doc);
  FUZZ_CHECK(found.tracks == expected.tracks);
  FUZZ_CHECK(found.points == expected.points);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A zone with summer time, so that the GPX times meet the days on which the offset changes.
  setenv("TZ", "Europe/Rome", 1);
  tzset();
  xmlInitParser();
  xmlSetExternalEntityLoader(NoEntity);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ControlBytes control{{reinterpret_cast<const char*>(data), size}};
  const std::uint8_t formatByte = control.Take(), selectionByte = control.Take();
  ExportRequest request;
  request.format = formatByte & 3;
  request.colour = (formatByte >> 2) % 11 - 1;
  request.tracks.all = selectionByte & 1;
  std::vector<int> numbers;
  for (int i = 0, n = selectionByte >> 1 & 7, next = 0; i < n; ++i) {
    next += control.Take();
    numbers.push_back(next++);
  }
  request.tracks.numbers = numbers;
  const std::size_t bufferSize = control.Take();
  const std::string_view log = control.rest;

  UniqueFd output = MemoryFile("");
  {
    LogGroupReader reader(MemoryFile(log));
    FileWriter out(output.get(), bufferSize ? bufferSize : 1 << 20);
    WriteTrackDocument(reader, request, out);
    FUZZ_CHECK(!reader.Failed());
    FUZZ_CHECK(out.Flush());
  }
  CheckDocument(ReadWhole(output.get()), request.format != 1, CountSelected(log, request.tracks));
  return 0;
}
