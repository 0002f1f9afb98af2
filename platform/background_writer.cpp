/*
 * Hand waits until the previous block is written, swaps the full buffer for it and wakes the
 * thread, which writes with the lock released and reports the total to sync_. busy_ says that
 * block_ is the thread's.
 */
#include "platform/background_writer.h"

#include <cerrno>
#include <utility>

#include "platform/files.h"

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd), sync_(fd), thread_([this] { Run(); }) {}

int BackgroundWriter::Hand(std::vector<char>& buffer, std::size_t size) {
  std::unique_lock hold(lock_);
  changed_.wait(hold, [this] { return !busy_; });
  std::swap(buffer, block_);
  blockSize_ = size;
  // After a failed write busy_ stays false: the block is dropped and later calls do not wait.
  busy_ = error_ == 0;
  const int error = error_;
  hold.unlock();
  changed_.notify_all();
  // The first swap brings back the empty block_, which is grown here to match the buffer handed
  // over.
  if (buffer.size() < block_.size()) buffer.resize(block_.size());
  return error;
}

int BackgroundWriter::Finish() {
  {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [this] { return !busy_; });
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  // After the join, since Run reports to sync_ until it ends.
  const int syncError = sync_.Stop();
  return error_ != 0 ? error_ : syncError;
}

void BackgroundWriter::Run() {
  std::unique_lock hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    hold.unlock();
    const bool written = WriteAll(fd_, block_.data(), blockSize_);
    const int error = written ? 0 : (errno ? errno : EIO);
    hold.lock();
    if (written) {
      written_ += static_cast<std::int64_t>(blockSize_);
      sync_.Written(written_);
    } else {
      error_ = error;
    }
    busy_ = false;
    changed_.notify_all();
  }
}
