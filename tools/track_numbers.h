// The --tracks argument of lodrin-tracks: "all", or track numbers and ranges from 0 separated
// by commas ("0,2-4").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracklog/track_selection.h"

struct TrackChoice {
  bool all = false;
  // Ascending, merged where they overlap or touch; empty when all. Ranges, not numbers, so
  // that "0-2147483647" costs no more than "0".
  std::vector<TrackRange> ranges;

  TrackSelection Selection() const { return {{}, all, true, ranges}; }
};

// nullopt, with the reason in error, for a text that is neither.
std::optional<TrackChoice> ParseTrackChoice(std::string_view text, std::string& error);

// Why a pass over a log of trackCount tracks found not every chosen track.
std::string NoSuchTrackText(const TrackChoice& choice, int trackCount);
