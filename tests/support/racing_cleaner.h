// A cleaner of stale temporary files that comes at the worst moment: the file calls in a
// test's hands (platform/file_calls.h), with no unnamed files to be had, so that every
// temporary file is a named one, and the first one that is created is met by a cleaner
// between its creation and its creator's next step. The cleaner either runs whole there
// (Whole) or has taken the file's lock and not yet removed it (Holding; Finish ends it).
// One at a time; removed when it goes.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/file_calls.h"
#include "platform/replacement_file.h"
#include "platform/unique_fd.h"

class RacingCleaner {
 public:
  enum class Moment { Whole, Holding };

  // target: the file whose temporaries the cleaner looks for.
  RacingCleaner(const std::string& target, Moment moment) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.target = target;
    s.moment = moment;
    s.raced.clear();
    s.held.Reset();
    SetFileCalls(&Calls());
  }
  ~RacingCleaner() {
    SetFileCalls(nullptr);
    Finish();
  }
  RacingCleaner(const RacingCleaner&) = delete;
  RacingCleaner& operator=(const RacingCleaner&) = delete;

  // The temporary file the cleaner came upon; empty while it has not come.
  std::string Raced() const {
    std::lock_guard lock(State().mutex);
    return State().raced;
  }
  // The holding cleaner removes the file, as its lock allowed, and goes.
  void Finish() {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.held) return;
    unlink(s.raced.c_str());
    s.held.Reset();
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::string target, raced;
    Moment moment = Moment::Whole;
    UniqueFd held;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  static void Race(const char* path) {
    Shared& s = State();
    std::string target;
    {
      std::lock_guard lock(s.mutex);
      if (!s.raced.empty()) return;
      s.raced = path;
      target = s.target;
      if (s.moment == Moment::Holding) {
        s.held = UniqueFd(::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (s.held) flock(s.held.get(), LOCK_EX | LOCK_NB);
        return;
      }
    }
    RemoveStaleReplacements(target.c_str());
  }
  static int Open(const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    const int fd = kSystemFileCalls.open(path, flags, mode);
    if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
      const int saved = errno;
      Race(path);
      errno = saved;
    }
    return fd;
  }
  static const FileCalls& Calls() {
    static const FileCalls calls = [] {
      FileCalls c = kSystemFileCalls;
      c.open = Open;
      return c;
    }();
    return calls;
  }
};
