// Every state that a power loss can leave of one file of a folder, at every point of a
// recorded operation (file_events.h). The file system is taken at its weakest, as POSIX
// leaves it: a file's writes and cuts since its last fdatasync or fsync may each be lost,
// in any combination, and a write may reach the disk in part (any first bytes of it, since
// where the page boundaries fall depends on the offset); the folder's entries created,
// linked, renamed or unlinked since its last fsync may each be undone, a rename as a whole.
// A file's sync makes its data durable, not its name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crash/file_events.h"

// What a crash state holds at the name: the file's bytes, or nothing when no file is there.
using FileState = std::optional<std::string>;

struct CrashPoint {
  std::size_t events = 0;  // the power is lost after this many of the recorded events
  int claimed = 0;         // the version that the program said was safe by then (0: none)
  std::set<FileState> states;
};

// How a file's unsynced changes may reach the disk. By default each on its own, as above;
// in order, each of them only after all before it (the last one that did may be torn), as a
// log's appends do on the usual journaling file systems: for runs that leave many appends
// unsynced, whose every combination would be too many to try.
enum class UnsyncedData { AnyOf, InOrder };

// The crash points from before the first event to after the last, each with every state
// that the file at the name may be left in, to visit until it returns false (a check that
// failed: a missing sync may leave more states at the later points than are worth trying).
void VisitCrashStates(const FolderStart& start, const std::vector<FileEvent>& events,
                      const std::string& name, const std::function<bool(const CrashPoint&)>& visit,
                      UnsyncedData unsynced = UnsyncedData::AnyOf);
