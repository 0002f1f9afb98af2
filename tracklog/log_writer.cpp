#include "tracklog/log_writer.h"

#include <cstdint>

#include "platform/files.h"

namespace {

// A removal replaces the file at most once per lock it holds; a few rounds are plenty even
// with several removals racing.
constexpr int kMaxReopens = 8;

// Takes the lock on the file that the path names now, reopening the path when the file held
// open was replaced or removed meanwhile. False when the log cannot be locked or reopened.
bool LockCurrentFile(TrackLogFile& log) {
  for (int round = 0; round < kMaxReopens; ++round) {
    if (!LockExclusive(log.fd.get())) return false;
    if (IsFileAt(log.fd.get(), log.path.c_str())) return true;
    Unlock(log.fd.get());
    UniqueFd current = OpenForAppending(log.path.c_str());
    if (!current) return false;
    log.fd = std::move(current);
  }
  return false;
}

}  // namespace

bool OpenTrackLog(TrackLogFile& log, const char* path) {
  log.fd = OpenForAppending(path);
  log.path = log.fd ? path : "";
  return static_cast<bool>(log.fd);
}

void CloseTrackLog(TrackLogFile& log) {
  log.fd.Reset();
  log.path.clear();
}

int AppendToTrackLog(TrackLogFile& log, std::string_view line) {
  if (!log || !LockCurrentFile(log)) return 0;
  const int fd = log.fd.get();
  const std::int64_t before = FileSize(fd);
  const bool written = WriteAll(fd, line.data(), line.size()) && SyncData(fd);
  // Appends land at the end and the lock keeps every other writer out, so the file's length
  // before this write is where the line began.
  if (!written && before >= 0) TruncateTo(fd, before);
  Unlock(fd);
  return written ? 1 : 0;
}
