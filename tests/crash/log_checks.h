// What a track log must look like after a kill, and the old tracks the kill test starts from.
#pragma once

#include <string>
#include <string_view>

// That many tracks of that many fixes each, one a second, on days 1, 2 ... of March 2009.
std::string OldTracks(int tracks, int fixesEach);
// The whole lines of a log read while it was appended to: up to its last line feed.
std::string WholeLinesOf(std::string_view log);
// The log without its first track, as `lodrin-tracks remove --tracks 0` leaves it.
std::string WithoutFirstTrack(std::string_view log);
// "" when the log is whole lines of the two kinds the program writes; else the first that
// is not.
std::string ProblemWithLines(std::string_view log);
// "" when the lines are nothing or one clean track: a start line, then fix lines only.
std::string ProblemWithNewTrack(std::string_view lines);
// What `lodrin-tracks list` shows of the log: "NUMBER DATE TIME FIXES" per track.
std::string ExpectedListing(std::string_view log);
// The lines of the log that are fixes.
long FixLines(std::string_view log);
