// The system calls under the file layer that decide whether data is safe (creating and
// opening files, writing, cutting, syncing, linking, renaming and removing), and its reads, in
// one table.
// The program makes them through the system's table; a test installs one of its own whose
// entries make the real call and watch it, fail it or make a write short, so that what the
// test sees is the call that was made.
#pragma once

#include <sys/types.h>

#include <cstddef>

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int folder, const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*ftruncate)(int fd, off_t size);
  int (*fdatasync)(int fd);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*unlink)(const char* path);
  int (*unlinkat)(int folder, const char* path, int flags);
  ssize_t (*read)(int fd, void* data, std::size_t size);
  ssize_t (*pread)(int fd, void* data, std::size_t size, off_t offset);
};

// The calls straight to the system.
extern const FileCalls kSystemFileCalls;

// The table in use, from whichever thread makes a call.
const FileCalls& SystemCalls();
// Installs a table, which must outlive its use; nullptr puts the system's back.
void SetFileCalls(const FileCalls* calls);
