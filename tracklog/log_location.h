// Where the track log lives: gps_data.txt and gps_data2.tmp in the program's folder. The
// program and its command-line companion lie in the same folder and so find the same log.
#pragma once

#include "base/text.h"

// Fills the folder (ending in "/") and the two paths; false, with the reason in `problem`,
// when the folder cannot be found or leaves no room for the file names in the buffers.
bool LocateTrackLog(char (&folder)[kTextSize], char (&log)[kTextSize], char (&temp)[kTextSize],
                    const char** problem);
