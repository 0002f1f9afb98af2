// The track log as a tracking run appends to it. Every line goes out whole, under the log's
// lock, so a crash or a kill loses no line once its append has returned. It is made durable
// before the append returns, or, at short poll intervals, with the lines around it at most
// kLogSyncPeriodMs later. The removal of tracks takes the same lock (also from another
// process) and replaces the file; the writer then follows the file that the path names, so
// no line of the run is lost to a removal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/unique_fd.h"

// How long a line of a run may stay unsynced: what a power loss can take of a run. At poll
// intervals this long and longer, each line is synced before its append returns.
constexpr std::int64_t kLogSyncPeriodMs = 10 * 1000;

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
  // The run's poll interval while its lines are synced in groups (0: each before its append
  // returns); whether lines are written and not yet synced, and since when on the run's
  // clock (-1 until SyncLogIfDue has seen them).
  std::int64_t groupedPollMs = 0;
  bool unsynced = false;
  std::int64_t unsyncedSince = -1;

  explicit operator bool() const { return static_cast<bool>(fd); }
};

// Opens the log at path for appending (created when missing, its folder synced so that the
// name outlives a power loss) and holds it for the run; false when it cannot, or when
// another run holds it (inUse). A last line of fewer than five words is
// cut off and a last line without line end ended, so that the run's lines are read as its
// own track (log_tail.h).
bool OpenTrackLog(TrackLogFile& log, const char* path);
// Syncs what the run left unsynced, then closes the log.
void CloseTrackLog(TrackLogFile& log);

// The run's interval between polls. Below kLogSyncPeriodMs the appends leave their lines to
// SyncLogIfDue, so that a run at 1 s does not flush the storage every second; otherwise (and
// until this is called) each line is synced before its append returns.
void SetLogPollInterval(TrackLogFile& log, std::int64_t intervalMs);
// At each cycle of the run, after its appends, with the run's clock (milliseconds): syncs the
// unsynced lines when waiting for the next cycle would leave the oldest of them unsynced for
// kLogSyncPeriodMs or longer. Needs no new line to come: a run whose fix is lost still syncs
// in time. False when the sync failed (errno tells why); the lines stay due, for the next
// cycle to try again.
bool SyncLogIfDue(TrackLogFile& log, std::int64_t nowMs);
// Syncs whatever is unsynced, due or not: at Stop and every other end of a run. False when
// the sync failed (errno tells why).
bool SyncLog(TrackLogFile& log);

// Before a removal or an export takes the log (fd: the log as it opened it, for reading):
// the lines that a run has not synced yet are synced, so that a power loss cannot take from
// the log what the removal's new log or the exported file already holds.
void SyncLogBeforeTaking(int fd);

// Each line goes out with its line feed; a write that fails or ends short is cut back, so the
// log never holds part of a line.

// Appends the run's start line: the run's fixes belong to its track from now on. True when
// the line is in the log (synced, unless SetLogPollInterval groups the syncs).
bool AppendTrackStart(TrackLogFile& log, std::string_view startLine);
// Appends a fix line to the run's track. When the track is no longer at the log's end (a
// removal took it while the run logs), freshStart goes first, so that the run goes on in a
// track of its own rather than in the track before it; the fix is not written when that
// start line cannot be. True when the fix is in the log, as for the start line.
bool AppendTrackFix(TrackLogFile& log, std::string_view fixLine, std::string_view freshStart);
