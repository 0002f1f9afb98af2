// The file calls in a test's hands: a table of calls (platform/file_calls.h) that records
// every call that decides whether data is safe, in order, fails the n-th call of a kind with
// an errno without making it, makes the n-th write short and counts the bytes read; every
// other call goes straight to the system. One at a time; removed when it goes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/file_calls.h"

// An open that creates a file (O_CREAT, O_TMPFILE); a write; fdatasync; fsync of a file;
// linkat; rename; fsync of a folder.
enum class FileCall { Create, Write, SyncData, SyncFile, Link, Rename, SyncFolder };

class FileCallFaults {
 public:
  FileCallFaults() { SetFileCalls(&kCalls); }
  ~FileCallFaults() {
    SetFileCalls(nullptr);
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.counts.clear();
    s.failures.clear();
    s.shortWrites.clear();
    s.bytesRead = 0;
  }
  FileCallFaults(const FileCallFaults&) = delete;
  FileCallFaults& operator=(const FileCallFaults&) = delete;

  // The nth call (from 1) of the kind fails with error, and so does every later one when
  // onward.
  void Fail(FileCall call, int nth, int error, bool onward = false) {
    std::lock_guard lock(State().mutex);
    State().failures[call] = {nth, error, onward};
  }
  // The nth write writes at most size bytes (at least 1).
  void Shorten(int nth, std::size_t size) {
    std::lock_guard lock(State().mutex);
    State().shortWrites[nth] = size;
  }
  std::vector<FileCall> Calls() const {
    std::lock_guard lock(State().mutex);
    return State().calls;
  }
  int Count(FileCall call) const {
    std::lock_guard lock(State().mutex);
    return State().counts[call];
  }
  // The bytes that reads have brought (read and pread), from any file.
  std::uint64_t BytesRead() const {
    std::lock_guard lock(State().mutex);
    return State().bytesRead;
  }

 private:
  struct Failure {
    int nth = 0, error = 0;
    bool onward = false;
  };
  struct Shared {
    std::mutex mutex;
    std::vector<FileCall> calls;
    std::map<FileCall, int> counts;
    std::map<FileCall, Failure> failures;
    std::map<int, std::size_t> shortWrites;
    std::uint64_t bytesRead = 0;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  // Records the call; 0 to let it be made, or the errno to fail it with. For a write, size
  // may be lowered (not to 0) to make it short.
  static int Ask(FileCall call, std::size_t& size) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.push_back(call);
    const int n = ++s.counts[call];
    if (const auto f = s.failures.find(call);
        f != s.failures.end() && (n == f->second.nth || (f->second.onward && n > f->second.nth))) {
      return f->second.error;
    }
    if (call == FileCall::Write) {
      if (const auto w = s.shortWrites.find(n); w != s.shortWrites.end() && w->second < size) {
        size = w->second > 0 ? w->second : 1;
      }
    }
    return 0;
  }
  // -1 with errno set when the call is to fail.
  static int Refused(FileCall call) {
    std::size_t none = 0;
    const int error = Ask(call, none);
    if (error != 0) errno = error;
    return error != 0 ? -1 : 0;
  }
  static ssize_t CountRead(ssize_t n) {
    if (n > 0) {
      std::lock_guard lock(State().mutex);
      State().bytesRead += static_cast<std::uint64_t>(n);
    }
    return n;
  }
  static bool Creates(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  }
  static constexpr FileCalls kCalls = {
      [](const char* path, int flags, mode_t mode) {
        if (Creates(flags) && Refused(FileCall::Create) != 0) return -1;
        return kSystemFileCalls.open(path, flags, mode);
      },
      [](int folder, const char* path, int flags, mode_t mode) {
        if (Creates(flags) && Refused(FileCall::Create) != 0) return -1;
        return kSystemFileCalls.openat(folder, path, flags, mode);
      },
      [](int fd, const void* data, std::size_t size) -> ssize_t {
        std::size_t asked = size;
        if (const int error = Ask(FileCall::Write, asked); error != 0) {
          errno = error;
          return -1;
        }
        return kSystemFileCalls.write(fd, data, asked);
      },
      [](int fd, off_t size) { return kSystemFileCalls.ftruncate(fd, size); },
      [](int fd) { return Refused(FileCall::SyncData) ? -1 : kSystemFileCalls.fdatasync(fd); },
      [](int fd) {
        struct stat st {};
        const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        return Refused(folder ? FileCall::SyncFolder : FileCall::SyncFile)
                   ? -1
                   : kSystemFileCalls.fsync(fd);
      },
      [](const char* from, const char* to) {
        return Refused(FileCall::Rename) ? -1 : kSystemFileCalls.rename(from, to);
      },
      [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        return Refused(FileCall::Link)
                   ? -1
                   : kSystemFileCalls.linkat(fromFolder, from, toFolder, to, flags);
      },
      [](const char* path) { return kSystemFileCalls.unlink(path); },
      [](int folder, const char* path, int flags) {
        return kSystemFileCalls.unlinkat(folder, path, flags);
      },
      [](int fd, void* data, std::size_t size) {
        return CountRead(kSystemFileCalls.read(fd, data, size));
      },
      [](int fd, void* data, std::size_t size, off_t offset) {
        return CountRead(kSystemFileCalls.pread(fd, data, size, offset));
      },
  };
};
