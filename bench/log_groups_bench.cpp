// How fast the track log is read back: a 64 MB log of ordinary lines, track list style
// (every group read, start lines counted).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tracklog/log_groups.h"

namespace {

std::string MakeLog(std::size_t bytes) {
  char path[] = "/tmp/lodrin-bench-XXXXXX";
  const int fd = mkstemp(path);
  std::FILE* f = fdopen(fd, "w");
  std::size_t written = 0;
  for (int i = 0; written < bytes; ++i) {
    if (i % 1000 == 0) written += std::fprintf(f, "05/03/2009 14.07.09 Start of Log\n");
    written += std::fprintf(f, "05/03/2009 14.07.12 45.%06d 9.%06d %d\n", i % 1000000,
                            (i * 7) % 1000000, i % 3000);
  }
  std::fclose(f);
  return path;
}

void BM_ReadTrackList(benchmark::State& state) {
  const std::string path = MakeLog(64 << 20);
  std::size_t bytes = 0;
  for (auto _ : state) {
    LogGroupReader reader(path.c_str());
    LogGroup group;
    int tracks = 0;
    while (reader.Next(group)) tracks += group.isStart;
    benchmark::DoNotOptimize(tracks);
    bytes += 64 << 20;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  unlink(path.c_str());
}
BENCHMARK(BM_ReadTrackList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
