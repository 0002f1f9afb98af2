/*
 * Turns the text of --tracks into sorted, separate ranges, and words the message for a choice that
 * goes beyond the log. The message names the end of the last range as the highest chosen track, so
 * it depends on the order that the parser leaves.
 */
#include "tools/track_numbers.h"

#include <algorithm>
#include <charconv>

namespace {

// The whole text must be digits that fit an int: "3x" stops short of the end and a too large
// number sets the error. The sign test refuses the "-1" that "0--1" leaves after its first dash.
bool ParseNumber(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

std::optional<TrackChoice> ParseTrackChoice(std::string_view text, std::string& error) {
  TrackChoice choice;
  if (text == "all") {
    choice.all = true;
    return choice;
  }
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    int first = 0, last = 0;
    // A single number is read into both ends, so "4" becomes the range 4 to 4.
    const bool parsed =
        dash == std::string_view::npos
            ? ParseNumber(item, first) && ParseNumber(item, last)
            : ParseNumber(item.substr(0, dash), first) && ParseNumber(item.substr(dash + 1), last);
    if (!parsed || last < first) {
      error = "not a track number or range: \"" + std::string(item) + "\"";
      return std::nullopt;
    }
    choice.ranges.push_back({first, last});
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  std::sort(choice.ranges.begin(), choice.ranges.end(),
            [](const TrackRange& a, const TrackRange& b) { return a.first < b.first; });
  std::vector<TrackRange> merged;
  for (const TrackRange& r : choice.ranges) {
    // In 64 bits: last + 1 of the highest track would overflow an int.
    if (!merged.empty() && static_cast<long long>(r.first) <= merged.back().last + 1LL) {
      // The larger end wins because a range may lie inside the one before: "0-9,2-3" stays 0 to 9.
      // For "5,0-2,3", 3 touches 2 and joins, giving 0 to 3, while 5 stays apart.
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  choice.ranges = std::move(merged);
  return choice;
}

std::string NoSuchTrackText(const TrackChoice& choice, int trackCount) {
  if (choice.all || trackCount == 0) return "the log has no tracks";
  return "there is no track " + std::to_string(choice.ranges.back().last) + ": the log has " +
         std::to_string(trackCount) + (trackCount == 1 ? " track" : " tracks");
}
