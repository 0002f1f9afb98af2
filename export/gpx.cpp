/*
 * Writes the pieces of a GPX document to a FileWriter that the caller owns. A fix takes one of
 * three routes: WriteGpxFix copies fixed-width blocks when the line is plain, otherwise it hands
 * over to WriteGpxPoint, which fills a reservation of exact size or, failing that, appends piece
 * by piece with escaping. The routes give the same layout, so a change to one must be made in the
 * others.
 */
#include "export/gpx.h"

#include "export/plain_fix.h"
#include "export/xml_escape.h"
#include "export/xml_plain.h"

namespace {

// The pieces of a track point around its words.
constexpr std::string_view kStart = "   <trkpt lat=\"", kLon = "\" lon=\"", kEle = "\">\n    <ele>",
                           kEleEnd = "</ele>\n", kTime = "    <time>", kTimeEnd = "</time>\n",
                           kEnd = "   </trkpt>\n";

// The encoding named here and in Attribute has to agree with the ISO-8859-1 that WriteGpxHeader
// declares.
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

void WriteGpxPoint(FileWriter& out, const FixPoint& point, std::string_view isoTime) {
  const auto [latitude, longitude, elevation] = point;
  // The time line counts only when there is one, matching the branch below: a 20-character stamp
  // adds 10 + 20 + 8 = 38 bytes, an empty one nothing.
  const std::size_t time = isoTime.empty() ? 0 : kTime.size() + isoTime.size() + kTimeEnd.size();
  const std::size_t size = kStart.size() + latitude.size() + kLon.size() + longitude.size() +
                           kEle.size() + elevation.size() + kEleEnd.size() + time + kEnd.size();
  // isoTime goes unchecked because a stamp from ToIsoTimestamp holds only digits, '-', ':', 'T'
  // and 'Z'.
  const bool plain = IsPlainXml(longitude) && IsPlainXml(latitude) && IsPlainXml(elevation);
  char* at = plain ? out.Reserve(size) : nullptr;
  if (at) {  // the usual point, put together in place
    at = PutBytes(at, kStart);
    at = PutBytes(at, latitude);
    at = PutBytes(at, kLon);
    at = PutBytes(at, longitude);
    at = PutBytes(at, kEle);
    at = PutBytes(at, elevation);
    at = PutBytes(at, kEleEnd);
    if (!isoTime.empty()) {
      at = PutBytes(at, kTime);
      at = PutBytes(at, isoTime);
      at = PutBytes(at, kTimeEnd);
    }
    out.Commit(PutBytes(at, kEnd));
    return;
  }
  // Reached when a word needs escaping, which can lengthen it beyond the computed size, or when
  // Reserve gave no room.
  out.Append(kStart);
  Attribute(out, latitude);
  out.Append(kLon);
  Attribute(out, longitude);
  out.Append(kEle);
  Text(out, elevation);
  out.Append(kEleEnd);
  if (!isoTime.empty()) {
    out.Append(kTime);
    out.Append(isoTime);
    out.Append(kTimeEnd);
  }
  out.Append(kEnd);
}

void WriteGpxFix(FileWriter& out, const LogGroup& fix, std::string_view isoTime) {
  // Each word counts as 16 bytes, not its length, because PutFixWord always writes 16. For a
  // 9-byte word the next piece overwrites the 7 surplus bytes.
  constexpr std::size_t kMost = kStart.size() + kLon.size() + kEle.size() + kEleEnd.size() +
                                kTime.size() + kTimeEnd.size() + kEnd.size() + 3 * kFixWordCopy;
  char* at = IsPlainFixLine(fix) ? out.Reserve(kMost + isoTime.size()) : nullptr;
  if (!at) {
    WriteGpxPoint(out, PointOf(fix), isoTime);
    return;
  }
  at = PutFixed(at, kStart);
  at = PutFixWord(at, fix.words[2]);
  at = PutFixed(at, kLon);
  at = PutFixWord(at, fix.words[3]);
  at = PutFixed(at, kEle);
  at = PutFixWord(at, fix.words[4]);
  at = PutFixed(at, kEleEnd);
  if (!isoTime.empty()) {
    at = PutFixed(at, kTime);
    at = PutBytes(at, isoTime);
    at = PutFixed(at, kTimeEnd);
  }
  // Commit takes the true end, so reserved room left over does not reach the output.
  out.Commit(PutFixed(at, kEnd));
}

void WriteGpxTrackEnd(FileWriter& out) { out.Append("  </trkseg>\n </trk>\n"); }

void WriteGpxFooter(FileWriter& out) { out.Append("</gpx>"); }
