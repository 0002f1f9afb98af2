/*
 * Generates track logs, cuts them at line and track boundaries, and checks them against its own
 * reading of the format. Two tests, for start lines and for fix lines, decide what each line is; a
 * track runs from one start line to the next. The helpers work on views into the caller's text,
 * and the results are copied into strings of their own. ExpectedListing counts whatever is not a
 * start line as a fix, so its result means something only for a log that passes ProblemWithLines.
 */
#include "crash/log_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

constexpr std::string_view kStart = "Start of Log";

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  // Empty parts are kept: "a  b" split at spaces gives three parts, so a doubled space in a fix
  // line makes six words and the line is refused.
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// The lines of a log that ends with a line feed (or is empty), without their line feeds.
std::vector<std::string_view> Lines(std::string_view log) {
  if (log.empty()) return {};
  // Left in place, the final line feed would yield an empty last line, which is neither a start
  // line nor a fix.
  if (log.back() == '\n') log.remove_suffix(1);
  return Split(log, '\n');
}

// Digits and the given punctuation at the given places: "dd/dd/dddd", "dd.dd.dd".
bool Shaped(std::string_view word, std::string_view shape) {
  if (word.size() != shape.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(word[i])) != 0;
    // Only the shape counts, not the range: "99/99/9999" passes as a date.
    if (shape[i] == 'd' ? !digit : word[i] != shape[i]) return false;
  }
  return true;
}

// An optional minus, digits, and when decimals > 0 a full stop and that many digits.
bool Number(std::string_view word, std::size_t decimals) {
  if (!word.empty() && word.front() == '-') word.remove_prefix(1);
  const std::size_t point = word.find('.');
  // Without a point, find gives npos and the whole word is taken. For "45.500000" this is "45",
  // leaving "500000" to be counted against decimals.
  const std::string_view whole = word.substr(0, point);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  if (decimals == 0) return point == std::string_view::npos;
  const std::string_view part = point == std::string_view::npos ? "" : word.substr(point + 1);
  return part.size() == decimals && part.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsStartLine(std::string_view line) {
  // Date, time and their two spaces take 20 characters. The size is tested first, as substr(20)
  // would throw on a shorter line.
  return line.size() == 20 + kStart.size() && line.substr(20) == kStart &&
         Shaped(line.substr(0, 20), "dd/dd/dddd dd.dd.dd ");
}

// A start line also splits into five words; it fails here because "Start" is not a number.
bool IsFixLine(std::string_view line) {
  const std::vector<std::string_view> words = Split(line, ' ');
  return words.size() == 5 && Shaped(words[0], "dd/dd/dddd") && Shaped(words[1], "dd.dd.dd") &&
         Number(words[2], 6) && Number(words[3], 6) && Number(words[4], 0);
}

// Where the second track begins, or the end when there is none.
std::size_t SecondTrackAt(std::string_view log) {
  int starts = 0;
  for (std::size_t at = 0; at < log.size();) {
    // A last line without a line feed ends at the log's size, and the step past it ends the loop.
    const std::size_t end = std::min(log.find('\n', at), log.size());
    if (IsStartLine(log.substr(at, end - at)) && ++starts == 2) return at;
    at = end + 1;
  }
  return log.size();
}

}  // namespace

std::string OldTracks(int tracks, int fixesEach) {
  std::string log;
  char line[128];
  for (int t = 1; t <= tracks; ++t) {
    std::snprintf(line, sizeof line, "%02d/03/2009 08.00.00 Start of Log\n", t);
    log += line;
    for (int i = 1; i <= fixesEach; ++i) {
      // Fix 3661 reads 09.01.01 45.003661 9.025627 61. The remainders keep each fraction to the
      // six digits that Number asks for.
      std::snprintf(line, sizeof line, "%02d/03/2009 %02d.%02d.%02d 45.%06d 9.%06d %d\n", t,
                    8 + i / 3600, i / 60 % 60, i % 60, i % 1000000, (7 * i) % 1000000, i % 300);
      log += line;
    }
  }
  return log;
}

std::string WholeLinesOf(std::string_view log) {
  const std::size_t last = log.rfind('\n');
  return std::string(last == std::string_view::npos ? "" : log.substr(0, last + 1));
}

std::string WithoutFirstTrack(std::string_view log) {
  return std::string(log.substr(SecondTrackAt(log)));
}

std::string ProblemWithLines(std::string_view log) {
  if (!log.empty() && log.back() != '\n') return "the last line has no line feed";
  for (std::string_view line : Lines(log)) {
    if (!IsStartLine(line) && !IsFixLine(line))
      return "not a whole line: \"" + std::string(line) + "\"";
  }
  return "";
}

std::string ProblemWithNewTrack(std::string_view lines) {
  const std::vector<std::string_view> all = Lines(lines);
  if (all.empty()) return "";
  if (!IsStartLine(all.front())) return "the new lines do not begin with a start line";
  // A second start line is refused too, since one run may add only one track.
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (!IsFixLine(all[i])) return "not a fix of the new track: \"" + std::string(all[i]) + "\"";
  }
  return "";
}

std::string ExpectedListing(std::string_view log) {
  std::string listing, current;
  long fixes = 0;
  int number = 0;
  // Writes the track collected so far, and nothing before the first start line, when current is
  // still empty.
  auto flush = [&] {
    if (!current.empty()) listing += current + " " + std::to_string(fixes) + "\n";
  };
  for (std::string_view line : Lines(log)) {
    if (IsStartLine(line)) {
      flush();
      // Numbers count from 0, as in `--tracks 0`; 19 characters are the date and time without the
      // space after them.
      current = std::to_string(number++) + " " + std::string(line.substr(0, 19));
      fixes = 0;
    } else {
      ++fixes;
    }
  }
  // No start line follows the last track, so it is written here.
  flush();
  return listing;
}

long FixLines(std::string_view log) {
  long fixes = 0;
  for (std::string_view line : Lines(log)) fixes += IsFixLine(line) ? 1 : 0;
  return fixes;
}
