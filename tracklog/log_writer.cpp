#include "tracklog/log_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/files.h"
#include "tracklog/log_lock.h"
#include "tracklog/log_tail.h"

namespace {

constexpr std::uint64_t kHashStart = 14695981039346656037ull;  // FNV-1a, 64 bits
constexpr std::uint64_t kHashPrime = 1099511628211ull;
constexpr std::size_t kCheckBlock = 1 << 16;

std::uint64_t HashOn(std::uint64_t hash, const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ static_cast<unsigned char>(data[i])) * kHashPrime;
  }
  return hash;
}

// The lock on the file that the path names now; a file replaced or removed meanwhile is left
// for the one at the path, opened for appending.
bool LockCurrentFile(TrackLogFile& log) {
  return LockFileAtPath(log.fd, log.path.c_str(), OpenForAppending);
}

// Appends the line under the lock that the caller holds, synced unless the run groups its
// syncs; a failed or short write, or a failed sync, is cut back to where the line began. The
// log's size before the line, or -1 when it is not in the log.
std::int64_t AppendLocked(TrackLogFile& log, std::string_view line) {
  const int fd = log.fd.get();
  const std::int64_t before = FileSize(fd);
  const bool grouped = log.groupedPollMs > 0;
  const bool written = WriteAll(fd, line.data(), line.size()) && (grouped || SyncData(fd));
  const int error = errno;
  // Appends land at the end and the lock keeps every other writer out, so the file's length
  // before this write is where the line began.
  if (!written && before >= 0) TruncateTo(fd, before);
  if (written && grouped) log.unsynced = true;
  errno = error;
  return written ? before : -1;
}

void TrackAppended(TrackLogFile& log, std::string_view line, std::int64_t before) {
  log.trackBytes += static_cast<std::int64_t>(line.size());
  log.trackHash = HashOn(log.trackHash, line.data(), line.size());
  log.trackEnd = before + static_cast<std::int64_t>(line.size());
}

void BeginTrack(TrackLogFile& log, std::string_view startLine, std::int64_t before) {
  log.trackBytes = 0;
  log.trackHash = kHashStart;
  log.trackTaken = false;
  TrackAppended(log, startLine, before);
}

void UnlockKeepingErrno(int fd) {
  const int error = errno;  // the caller may want to say why a line is not on disk
  Unlock(fd);
  errno = error;
}

// Whether the log still ends with the run's track, byte for byte. Only a removal changes the
// log besides the run, and it keeps a track whole or not at all; so an unchanged size means
// an unchanged track, and after a removal the track is the log's last bytes or gone.
bool TrackEndsLog(const TrackLogFile& log, int fd) {
  const std::int64_t size = FileSize(fd);
  if (size == log.trackEnd) return true;
  if (size < log.trackBytes) return false;
  char block[kCheckBlock];
  std::uint64_t hash = kHashStart;
  for (std::int64_t at = size - log.trackBytes; at < size;) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(size - at, static_cast<std::int64_t>(sizeof block)));
    const long n = ReadAt(fd, block, want, at);
    if (n <= 0) return true;  // unknown: the run keeps to its track rather than split it
    hash = HashOn(hash, block, static_cast<std::size_t>(n));
    at += n;
  }
  return hash == log.trackHash;
}

}  // namespace

RunHold& RunHold::operator=(RunHold&& other) noexcept {
  if (this != &other) {
    Release();
    lock_ = std::move(other.lock_);
    path_ = std::move(other.path_);
  }
  return *this;
}

void RunHold::Release() { RemoveLockFile(lock_, path_.c_str()); }

bool OpenTrackLog(TrackLogFile& log, const char* path) {
  CloseTrackLog(log);
  const std::string lockPath = std::string(path) + ".lock";
  UniqueFd lock = TakeLockFile(lockPath.c_str());
  if (!lock && errno == EWOULDBLOCK) {
    log.inUse = true;
    log.openError = errno;
    return false;
  }
  // Without a lock file (a folder that the user may not write) the run logs all the same.
  if (lock) log.hold = RunHold(std::move(lock), lockPath);
  log.fd = OpenForAppending(path);
  if (!log.fd) {
    log.openError = errno;
    log.hold.Release();
    errno = log.openError;
    return false;
  }
  log.path = path;
  // A log created just now has a name only once its folder is synced: until then a power loss
  // could take the whole log with it, lines synced or not.
  SyncFolderOf(path);
  if (LockCurrentFile(log)) {
    EndLogForAppending(log.fd.get());
    Unlock(log.fd.get());
  }
  return true;
}

void CloseTrackLog(TrackLogFile& log) {
  SyncLog(log);
  log = TrackLogFile{};
}

void SetLogPollInterval(TrackLogFile& log, std::int64_t intervalMs) {
  log.groupedPollMs = intervalMs > 0 && intervalMs < kLogSyncPeriodMs ? intervalMs : 0;
  if (log.groupedPollMs == 0) SyncLog(log);
}

bool SyncLogIfDue(TrackLogFile& log, std::int64_t nowMs) {
  if (!log.unsynced) return true;
  if (log.unsyncedSince < 0) log.unsyncedSince = nowMs;
  // The next cycle comes an interval from now (the schedule's slot, never later unless the
  // machine is late): sync now if the oldest line would be due by then.
  if (nowMs - log.unsyncedSince + log.groupedPollMs < kLogSyncPeriodMs) return true;
  return SyncLog(log);
}

bool SyncLog(TrackLogFile& log) {
  // Without a file (a replacement of the log that could not be opened) the lines went with
  // the file they were written to, which the removal that replaced it synced.
  if (log.unsynced && log && !SyncData(log.fd.get())) return false;
  log.unsynced = false;
  log.unsyncedSince = -1;
  return true;
}

// A sync needs no write access to the file: another process (lodrin-tracks) syncs the lines
// of a run that logs all the same.
void SyncLogBeforeTaking(int fd) { SyncData(fd); }

bool AppendTrackStart(TrackLogFile& log, std::string_view startLine) {
  if (!log || !LockCurrentFile(log)) return false;
  const std::int64_t before = AppendLocked(log, startLine);
  if (before >= 0) BeginTrack(log, startLine, before);
  UnlockKeepingErrno(log.fd.get());
  return before >= 0;
}

bool AppendTrackFix(TrackLogFile& log, std::string_view fixLine, std::string_view freshStart) {
  if (!log || !LockCurrentFile(log)) return false;
  const int fd = log.fd.get();
  if (log.trackBytes > 0 && !log.trackTaken && !TrackEndsLog(log, fd)) log.trackTaken = true;
  std::int64_t before = -1;
  if (log.trackTaken) {
    before = AppendLocked(log, freshStart);
    if (before >= 0) BeginTrack(log, freshStart, before);
  }
  if (!log.trackTaken) {
    before = AppendLocked(log, fixLine);
    if (before >= 0 && log.trackBytes > 0) TrackAppended(log, fixLine, before);
  }
  UnlockKeepingErrno(fd);
  return before >= 0;
}
