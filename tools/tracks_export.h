// `lodrin-tracks export`: the document that the export dialog writes for the same tracks,
// format and colour, into a file (replaced whole once complete) or onto standard output.
#pragma once

#include <optional>
#include <string>

// The exit status: 0 done, 1 failed (one line on standard error), 2 a usage error.
int ExportCommand(const std::string& format, const std::optional<std::string>& colour,
                  const std::optional<std::string>& tracks, const std::string& output,
                  const std::string& logPath);
