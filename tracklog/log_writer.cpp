#include "tracklog/log_writer.h"

#include <cerrno>
#include <cstdint>

#include "platform/files.h"
#include "tracklog/log_lock.h"

namespace {

// The lock on the file that the path names now; a file replaced or removed meanwhile is left
// for the one at the path, opened for appending.
bool LockCurrentFile(TrackLogFile& log) {
  return LockFileAtPath(log.fd, log.path.c_str(), OpenForAppending);
}

// The length of the file up to and including its last line feed.
std::int64_t EndOfLastWholeLine(int fd, std::int64_t size) {
  char block[4096];
  std::int64_t end = size;
  while (end > 0) {
    const std::int64_t start = end > static_cast<std::int64_t>(sizeof block)
                                   ? end - static_cast<std::int64_t>(sizeof block)
                                   : 0;
    const long n = ReadAt(fd, block, static_cast<std::size_t>(end - start), start);
    if (n != end - start) return -1;
    for (long i = n - 1; i >= 0; --i) {
      if (block[i] == '\n') return start + i + 1;
    }
    end = start;
  }
  return 0;
}

// A log whose last line has no line feed was torn (power lost mid-write, or a file cut by
// another tool); a run's lines appended to it would be glued on and misread from there on.
// The torn bytes are cut off rather than ended with a line feed: a torn fix line can look
// whole with a cut altitude ("123" torn to "12"), and it is at most the fix in flight.
void CutTornLastLine(int fd) {
  const std::int64_t size = FileSize(fd);
  char last = '\n';
  if (size <= 0 || ReadAt(fd, &last, 1, size - 1) != 1 || last == '\n') return;
  const std::int64_t whole = EndOfLastWholeLine(fd, size);
  if (whole >= 0) TruncateTo(fd, whole);
}

}  // namespace

bool OpenTrackLog(TrackLogFile& log, const char* path) {
  log.fd = OpenForAppending(path);
  log.path = log.fd ? path : "";
  if (log && LockCurrentFile(log)) {
    CutTornLastLine(log.fd.get());
    Unlock(log.fd.get());
  }
  return static_cast<bool>(log.fd);
}

void CloseTrackLog(TrackLogFile& log) {
  log.fd.Reset();
  log.path.clear();
}

bool AppendToTrackLog(TrackLogFile& log, std::string_view line) {
  if (!log || !LockCurrentFile(log)) return false;
  const int fd = log.fd.get();
  const std::int64_t before = FileSize(fd);
  const bool written = WriteAll(fd, line.data(), line.size()) && SyncData(fd);
  const int error = errno;
  // Appends land at the end and the lock keeps every other writer out, so the file's length
  // before this write is where the line began.
  if (!written && before >= 0) TruncateTo(fd, before);
  Unlock(fd);
  errno = error;  // the caller may want to say why
  return written;
}
