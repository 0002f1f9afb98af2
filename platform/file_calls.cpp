/*
 * Routes the file layer's system calls through a replaceable table of function pointers.
 * SystemCalls gives the table that SetFileCalls installed last, or the system's own while none is
 * installed.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

// Initialized by position, so the entries must keep the order of FileCalls' members; constinit has
// the table ready before dynamic initialization starts.
constinit const FileCalls kSystemFileCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int folder, const char* path, int flags, mode_t mode) {
      return ::openat(folder, path, flags, mode);
    },
    [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
    [](int fd, off_t size) { return ::ftruncate(fd, size); },
    [](int fd) { return ::fdatasync(fd); },
    [](int fd) { return ::fsync(fd); },
    [](const char* from, const char* to) { return std::rename(from, to); },
    [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
      return ::linkat(fromFolder, from, toFolder, to, flags);
    },
    [](const char* path) { return ::unlink(path); },
    [](int folder, const char* path, int flags) { return ::unlinkat(folder, path, flags); },
    [](int fd, void* data, std::size_t size) { return ::read(fd, data, size); },
    [](int fd, void* data, std::size_t size, off_t offset) {
      return ::pread(fd, data, size, offset);
    },
};

namespace {

std::atomic<const FileCalls*> installedCalls{nullptr};

}  // namespace

const FileCalls& SystemCalls() {
  // Loaded once, so that the test and the dereference use the same pointer even if another thread
  // swaps the table between them.
  const FileCalls* calls = installedCalls.load();
  return calls ? *calls : kSystemFileCalls;
}

void SetFileCalls(const FileCalls* calls) { installedCalls.store(calls); }
