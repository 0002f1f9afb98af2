// Writing a file from a thread of its own, for a FileWriter whose output is synced when
// complete: the writer fills one buffer while the thread writes the other to the file, and
// a BackgroundSync syncs it on the way, so that making the output, copying it into the
// file and getting it onto the disk overlap.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/background_sync.h"

class BackgroundWriter {
 public:
  // Writes to the open file, which stays the caller's, from where it stands.
  explicit BackgroundWriter(int fd);
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter() { Finish(); }

  // Takes the first size bytes of the buffer to be written and gives back, in buffer, the one
  // taken before, once it is written (an empty one at first). Returns the errno of the first
  // failed write so far, 0 when none failed; after a failure nothing more is written.
  int Hand(std::vector<char>& buffer, std::size_t size);
  // Waits until every byte handed over is written, ends the threads and returns the errno of
  // the first failed write or sync, 0 when none failed.
  int Finish();

 private:
  void Run();

  const int fd_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<char> block_;  // the buffer taken last, written while busy_
  std::size_t blockSize_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::int64_t written_ = 0;
  BackgroundSync sync_;
  std::thread thread_;
};
