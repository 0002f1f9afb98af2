#include "tracklog/log_lock.h"

#include "platform/files.h"

namespace {

// A removal replaces the file at most once per lock it holds; a few rounds are plenty even
// with several removals racing.
constexpr int kMaxReopens = 8;

}  // namespace

bool LockFileAtPath(UniqueFd& file, const char* path, UniqueFd (*open)(const char* path)) {
  if (!file) file = open(path);
  for (int round = 0; round < kMaxReopens; ++round) {
    if (!file || !LockExclusive(file.get())) return false;
    if (IsFileAt(file.get(), path)) return true;
    Unlock(file.get());
    file = open(path);
  }
  return false;
}
