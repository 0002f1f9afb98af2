// Where the track log lives: gps_data.txt and gps_data2.tmp beside the program when the user
// can create files in its folder (a build, a copy of one's own), else in the user's data
// folder, $XDG_DATA_HOME/lodrin/ (an installed copy, whose /usr/bin the user cannot write).
// lodrin and lodrin-tracks both ask here, and so find the same log.
#pragma once

#include <string>

#include "base/text.h"

// Fills the log's folder (ending in "/") and the two paths; the data folder is created, private
// to the user, when it is the one chosen and missing (when it cannot be, opening the log fails
// later and says so). False, with the reason in `problem`, when the program's folder cannot be
// found or the chosen folder leaves no room for the file names in the buffers. Probes the
// program's folder by creating a file there: call it once, at start-up.
bool LocateTrackLog(char (&folder)[kTextSize], char (&log)[kTextSize], char (&temp)[kTextSize],
                    std::string& problem);
