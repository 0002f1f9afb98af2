// The lock that the run's writer and a removal share on the track log (flock, so that a
// removal by lodrin-tracks in another process is covered too). A removal replaces the file
// while it holds the lock, so whoever waited for the lock may now hold a file that is no
// longer the log: the lock counts only on the file that the path names once it is held.
#pragma once

#include "platform/unique_fd.h"

// Takes the lock on the file at path, in file (opened with open when file is not open yet,
// and opened anew when the file it holds is no longer the one at path). False when the path
// cannot be opened (file is then not open; errno tells why) or the lock cannot be had (file
// is open, unlocked), or when the path cannot be looked at. However often the file is
// replaced meanwhile, it never gives up for that: every replacement ends.
bool LockFileAtPath(UniqueFd& file, const char* path, UniqueFd (*open)(const char* path));
