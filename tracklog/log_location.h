// Where the track log lives. A copy of the program in a folder named "bin" (/usr/bin,
// /usr/local/bin, ~/.local/bin) is installed and logs in the user's data folder,
// $XDG_DATA_HOME/lodrin/ (~/.local/share/lodrin/), root included; any other copy (a build, an
// unpacked folder) logs beside itself when the user can create files there, else in the data
// folder too. lodrin and lodrin-tracks both ask here, and so find the same log.
#pragma once

#include <string>

#include "base/text.h"

// What the caller will do with the log.
enum class LogUse {
  Write,   // a run appends to it: the data folder is made, private to the user, when missing
  Read,    // it is read or rewritten: nothing is made but what moving an old log needs
  Report,  // only its place is told: nothing on disk changes
};

// Fills the log's folder (ending in "/") and the log's path. A log that an installed copy wrote
// beside itself before is moved into the data folder once, unless the use is Report, and used where
// it is when it cannot be moved. False, with the reason in `problem`, when the program's folder
// cannot be found, there is no home for the data folder, or the path leaves no room for the file
// names in the buffers. Probes the program's folder by creating a file there: call it once, at
// start-up.
bool LocateTrackLog(char (&folder)[kTextSize], char (&log)[kTextSize], std::string& problem,
                    LogUse use = LogUse::Write);
