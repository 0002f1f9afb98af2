/*
 * A thread of its own waits until 8 MiB are unsynced, then syncs with the lock released, so that
 * Written need not wait for the disk; a stop or a failed sync ends it.
 */
#include "platform/background_sync.h"

#include <cerrno>

#include "platform/files.h"

namespace {

// Large enough that syncs stay few, small enough that the disk never has much to catch up.
constexpr std::int64_t kSyncStep = 8 << 20;

}  // namespace

BackgroundSync::BackgroundSync(int fd) : fd_(fd), thread_([this] { Run(); }) {}

void BackgroundSync::Written(std::int64_t total) {
  {
    const std::lock_guard hold(lock_);
    written_ = total;
    if (written_ - synced_ < kSyncStep) return;
  }
  wake_.notify_one();
}

int BackgroundSync::Stop() {
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void BackgroundSync::Run() {
  std::unique_lock hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || written_ - synced_ >= kSyncStep; });
    if (stopping_) return;
    const std::int64_t upTo = written_;
    hold.unlock();
    const bool synced = SyncData(fd_);
    const int error = synced ? 0 : (errno ? errno : EIO);
    hold.lock();
    // Not written_, which may have grown during the sync: from 8 to 17 MiB leaves 9 unsynced, and
    // the next wait returns at once.
    synced_ = upTo;
    if (!synced) {
      error_ = error;
      return;
    }
  }
}
