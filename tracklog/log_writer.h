// The track log as a tracking run appends to it. Every line goes out whole, under the log's
// lock, and is made durable before the call returns. The removal of tracks takes the same
// lock (also from another process) and replaces the file; the writer then follows the file
// that the path names, so no line of the run is lost to a removal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/unique_fd.h"

// The hold of a run on its log, for as long as it logs: a second run on the same log (another
// session of the user's) would take every fix of both as a track of its own. A lock file
// beside the log, which removals leave alone: they replace the log itself.
class RunHold {
 public:
  RunHold() = default;
  RunHold(UniqueFd lock, std::string path) : lock_(std::move(lock)), path_(std::move(path)) {}
  RunHold(RunHold&& other) noexcept = default;
  RunHold& operator=(RunHold&& other) noexcept;
  ~RunHold() { Release(); }
  void Release();

 private:
  UniqueFd lock_;
  std::string path_;
};

struct TrackLogFile {
  UniqueFd fd;
  std::string path;
  RunHold hold;
  // Why the log is not open: the errno of the open, and whether another run holds the log.
  int openError = 0;
  bool inUse = false;
  // The run's own track, once its start line is written: its length in bytes, a hash of those
  // bytes, and the log's size after its last line. A removal that took the track leaves a log
  // that no longer ends with these bytes.
  std::int64_t trackBytes = 0;
  std::uint64_t trackHash = 0;
  std::int64_t trackEnd = -1;
  bool trackTaken = false;  // a removal took the track: the next fix begins a fresh one

  explicit operator bool() const { return static_cast<bool>(fd); }
};

// Opens the log at path for appending (created when missing, its folder synced so that the
// name outlives a power loss) and holds it for the run; false when it cannot, or when
// another run holds it (inUse). A last line of fewer than five words is
// cut off and a last line without line end ended, so that the run's lines are read as its
// own track (log_tail.h).
bool OpenTrackLog(TrackLogFile& log, const char* path);
void CloseTrackLog(TrackLogFile& log);

// Each line goes out with its line feed; a write that fails or ends short is cut back, so the
// log never holds part of a line.

// Appends the run's start line: the run's fixes belong to its track from now on. True when
// the line is on disk.
bool AppendTrackStart(TrackLogFile& log, std::string_view startLine);
// Appends a fix line to the run's track. When the track is no longer at the log's end (a
// removal took it while the run logs), freshStart goes first, so that the run goes on in a
// track of its own rather than in the track before it; the fix is not written when that
// start line cannot be. True when the fix is on disk.
bool AppendTrackFix(TrackLogFile& log, std::string_view fixLine, std::string_view freshStart);
