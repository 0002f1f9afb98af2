// A log whose last track has no end, for the tests of the track page: the file calls in a
// test's hands (platform/file_calls.h) read the log as its file holds it, then more fix lines
// of its last track for as long as that is read, so that only a stop ends a read of it. The
// reads past the file's end are counted, so that a test knows a read is under way. One at a
// time; the file's own calls come back when it goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "platform/file_calls.h"

// Made for the log's path, after whatever must read the log as it is (the track list).
class EndlessLastTrack {
 public:
  explicit EndlessLastTrack(const std::string& path) {
    Shared& s = State();
    {
      std::lock_guard lock(s.mutex);
      s.path = path;
      s.files.clear();
      s.reads = 0;
    }
    static FileCalls calls = kSystemFileCalls;
    calls.open = Open;
    calls.read = Read;
    calls.pread = ReadAt;
    SetFileCalls(&calls);
  }
  ~EndlessLastTrack() { SetFileCalls(nullptr); }
  EndlessLastTrack(const EndlessLastTrack&) = delete;
  EndlessLastTrack& operator=(const EndlessLastTrack&) = delete;

  // Until that many reads past the end have been made (by any read under way since the last
  // call); false after a minute of real time.
  bool WaitForMoreReads(long count) {
    Shared& s = State();
    std::unique_lock lock(s.mutex);
    const long until = s.reads + count;
    return s.moved.wait_for(lock, std::chrono::minutes(1), [&] { return s.reads >= until; });
  }

 private:
  static constexpr char kLine[] = "05/06/2023 10.00.50 45.001000 9.000000 105\n";
  static constexpr std::size_t kLineBytes = sizeof kLine - 1;
  struct Shared {
    std::mutex mutex;
    std::condition_variable moved;
    std::string path;
    std::map<int, std::optional<std::size_t>> files;  // where in kLine each read is, once past
    long reads = 0;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  static int Open(const char* path, int flags, mode_t mode) {
    const int fd = kSystemFileCalls.open(path, flags, mode);
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (fd >= 0 && s.path == path) {
      s.files[fd] = std::nullopt;
    } else if (fd >= 0) {
      s.files.erase(fd);
    }
    return fd;
  }
  static ssize_t Read(int fd, void* data, std::size_t size) {
    Shared& s = State();
    std::unique_lock lock(s.mutex);
    const auto file = s.files.find(fd);
    if (file == s.files.end()) return kSystemFileCalls.read(fd, data, size);
    if (!file->second) {
      const ssize_t n = kSystemFileCalls.read(fd, data, size);
      if (n != 0) return n;
      file->second = 0;
    }
    const std::size_t at = *file->second;
    file->second = (at + size) % kLineBytes;
    return Endless(lock, data, size, at);
  }
  // Past the file's end, the same endless lines, counted from where the file ends.
  static ssize_t ReadAt(int fd, void* data, std::size_t size, off_t offset) {
    Shared& s = State();
    std::unique_lock lock(s.mutex);
    if (s.files.find(fd) == s.files.end()) return kSystemFileCalls.pread(fd, data, size, offset);
    struct stat file {};
    if (fstat(fd, &file) != 0) return -1;
    if (offset < file.st_size) {
      const auto within = static_cast<std::size_t>(file.st_size - offset);
      if (size <= within) return kSystemFileCalls.pread(fd, data, size, offset);
      // The file's last bytes; the endless lines come with the next read.
      return kSystemFileCalls.pread(fd, data, within, offset);
    }
    return Endless(lock, data, size, static_cast<std::size_t>(offset - file.st_size) % kLineBytes);
  }
  // A read past the end, counted: the endless lines from at within a line.
  static ssize_t Endless(std::unique_lock<std::mutex>& lock, void* data, std::size_t size,
                         std::size_t at) {
    ++State().reads;
    lock.unlock();
    State().moved.notify_all();
    char* out = static_cast<char*>(data);
    for (std::size_t i = 0; i < size; ++i) out[i] = kLine[(at + i) % kLineBytes];
    return static_cast<ssize_t>(size);
  }
};
