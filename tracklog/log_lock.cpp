#include "tracklog/log_lock.h"

#include <cerrno>

#include "platform/files.h"

bool LockFileAtPath(UniqueFd& file, const char* path, UniqueFd (*open)(const char* path)) {
  if (!file) file = open(path);
  // No count of rounds: each round that ends without the lock on the file at the path was
  // lost to a replacement that has finished, and removals that keep coming must not make a
  // run drop its fixes.
  for (;;) {
    if (!file || !LockExclusive(file.get())) return false;
    switch (FileAtPath(file.get(), path)) {
      case FileMatch::Same:
        return true;
      case FileMatch::Other:
        break;
      case FileMatch::Unknown: {
        const int error = errno;
        Unlock(file.get());
        errno = error;
        return false;
      }
    }
    Unlock(file.get());
    file = open(path);
  }
}
