// A log of many short tracks, for the benchmarks of the export dialog: each a start line and
// one fix, in a temporary file whose path is returned.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

inline std::string WriteTracks(int tracks) {
  char path[] = "/tmp/lodrin-dialog-bench-XXXXXX";
  const int fd = mkstemp(path);
  std::FILE* log = fdopen(fd, "w");
  for (int i = 0; i < tracks; ++i) {
    std::fprintf(log, "%02d/%02d/%04d %02d.%02d.%02d Start of Log\n", 1 + i % 28, 1 + i / 28 % 12,
                 2000 + i / 336, i % 24, i % 60, (i * 7) % 60);
    std::fprintf(log, "01/01/2000 00.00.01 45.000000 9.000000 100\n");
  }
  std::fclose(log);
  return path;
}
