// `lodrin-tracks export`: the document that the export dialog writes for the same tracks,
// format and colour, into a file (replaced whole once complete) or onto standard output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/track_numbers.h"

// The rows of the export dialog's format and colour lists that a name given on the command
// line stands for, in any case ("kml", "GPX", "Blue"); nullopt for an unknown name.
std::optional<int> FormatRow(std::string_view name);
std::optional<int> ColourRow(std::string_view name);

// The exit status: 0 done, 1 failed (with one line on standard error).
int ExportCommand(int format, int colour, const TrackChoice& tracks, const std::string& output,
                  const std::string& logPath);
