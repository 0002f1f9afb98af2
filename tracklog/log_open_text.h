// What a reader of the track log tells when the log cannot be opened: "Log file not found!"
// only when there is none, and a permission error as such.
#pragma once

#include <string>

// The log is not there (errno ENOENT or ENOTDIR, or no reason known).
bool LogIsMissing(int error);
// The sentence for the errno of the failed open.
std::string LogNotOpenedText(int error);
