// How the track log must end before a run appends to it, so that the run's lines are read as
// its own track: the reader takes the log five words at a time across line ends, so a last
// line of fewer than five words (a line torn by a power loss) would take the first words of
// the run's start line, and a last word without a line end would run into its date.
#pragma once

// Cuts off a last line of fewer than five words, and ends the last line with a line feed
// when it has no line end (a CR, LF or CRLF). The last line is judged by itself: a line of
// five words or more is never cut, whatever the lines before it hold, and only the log's end
// is read. The file is open for appending and reading, and its writers are kept out
// meanwhile. Each change is synced before the call returns, so that what the run appends
// next never meets a cut that a power loss undid. False when the log could not be read or
// mended (it is then left as it was, or cut back with its last line end still to come).
bool EndLogForAppending(int fd);
