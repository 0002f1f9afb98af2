// Runs a desktop's opener program (xdg-open) on one file: found on PATH, started without a
// shell, the path one argument of its own.
#pragma once

#include <chrono>
#include <string>

// Starts `program` with the path and waits at most `patience` for it to end. True when it
// ended with status 0, or still runs then (an opener that shows the file itself stays until
// the app closes; it is reaped when it ends). False with the reason in `why` when it cannot
// be started or ended otherwise.
bool RunOpener(const char* program, const char* path, std::chrono::milliseconds patience,
               std::string* why);
