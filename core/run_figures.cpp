#include "core/run_figures.h"

#include <string_view>

#include "base/narrow_format.h"

namespace {

// The five words of a line the program wrote (single spaces, a line feed at the end).
void WordsOf(std::string_view line, std::string_view (&words)[5]) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  for (std::string_view& word : words) {
    const std::size_t space = line.find(' ');
    word = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  }
}

}  // namespace

void RunFigures::Start(const char* startStamp) {
  tally_ = TrackFigureTally();
  const std::string_view stamp(startStamp);
  const std::size_t space = stamp.find(' ');
  startDate_ = stamp.substr(0, space);
  startTime_ = space == std::string_view::npos ? "" : stamp.substr(space + 1);
}

void RunFigures::Count(const std::string& fixLine) {
  std::string_view words[5];
  WordsOf(fixLine, words);
  tally_.Add(ReadFix(words, 0));  // no word of the program's own is cut
}

TrackFigures RunFigures::Figures() const { return tally_.Figures(startDate_, startTime_); }

std::string RunFigures::Text() const {
  const TrackFigures f = Figures();
  return NarrowFormat("%lld %s %.3f Km %s", f.fixes, f.fixes == 1 ? "fix" : "fixes", f.kilometres,
                      FormatDuration(f.seconds).c_str());
}
