// Syncing a file while it is still being written. A sync has to wait for every byte written
// since the last one to reach the disk, and a disk that caches writes may hold all of them
// until it is asked; so a file that is synced when complete (an export, a rewritten log)
// has a thread sync it every few megabytes on the way, and the final sync, which stays the
// writer's and alone says that the file is safe, finds little left to do.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class BackgroundSync {
 public:
  // Syncs the open file, which stays the caller's, from a thread of its own.
  explicit BackgroundSync(int fd);
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;
  ~BackgroundSync() { Stop(); }

  // The bytes written to the file so far; once enough are new, the thread syncs them.
  void Written(std::int64_t total);
  // Ends the thread, after a sync under way; the errno of a failed sync, 0 when none failed.
  // A failed sync may have been the only one to hear of a failed write, so the writer must
  // take it as one.
  int Stop();

 private:
  void Run();

  const int fd_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::int64_t written_ = 0;
  std::int64_t synced_ = 0;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};
