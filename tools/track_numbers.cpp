#include "tools/track_numbers.h"

#include <algorithm>
#include <charconv>

namespace {

// Far beyond any real log, and small enough that a mistyped range cannot exhaust memory.
constexpr long long kMaxChosen = 10'000'000;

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
    const bool parsed =
        dash == std::string_view::npos
            ? ParseNumber(item, first) && ParseNumber(item, last)
            : ParseNumber(item.substr(0, dash), first) && ParseNumber(item.substr(dash + 1), last);
    if (!parsed || last < first) {
      error = "not a track number or range: \"" + std::string(item) + "\"";
      return std::nullopt;
    }
    if (static_cast<long long>(choice.numbers.size()) + last - first >= kMaxChosen) {
      error = "too many tracks: \"" + std::string(item) + "\"";
      return std::nullopt;
    }
    for (int n = first; n <= last; ++n) choice.numbers.push_back(n);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  std::sort(choice.numbers.begin(), choice.numbers.end());
  choice.numbers.erase(std::unique(choice.numbers.begin(), choice.numbers.end()),
                       choice.numbers.end());
  return choice;
}

std::string NoSuchTrackText(const TrackChoice& choice, int trackCount) {
  if (choice.all || trackCount == 0) return "the log has no tracks";
  return "there is no track " + std::to_string(choice.numbers.back()) + ": the log has " +
         std::to_string(trackCount) + (trackCount == 1 ? " track" : " tracks");
}
