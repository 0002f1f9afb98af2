// Writes a deterministic track log for the benchmarks: FIXES fix lines in TRACKS tracks of
// equal length, walks at a few metres a second from starting points spread over both
// hemispheres, one fix a second. With GPX, also the same points as a GPX 1.0 file, the input
// that GPSBabel gets for the same work.
// Usage: make-bench-log FIXES TRACKS LOG [GPX]
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A small linear congruential generator: the same log on every machine.
struct Random {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  double Next() {  // in [0, 1)
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

struct Fix {
  std::tm when;
  double latitude, longitude;
  int altitude;
};

void WriteGpxPoint(std::FILE* gpx, const Fix& f) {
  std::fprintf(gpx,
               "   <trkpt lat=\"%f\" lon=\"%f\">\n    <ele>%d</ele>\n"
               "    <time>%04d-%02d-%02dT%02d:%02d:%02dZ</time>\n   </trkpt>\n",
               f.latitude, f.longitude, f.altitude, f.when.tm_year + 1900, f.when.tm_mon + 1,
               f.when.tm_mday, f.when.tm_hour, f.when.tm_min, f.when.tm_sec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: make-bench-log FIXES TRACKS LOG [GPX]\n");
    return 2;
  }
  const long long fixes = std::atoll(argv[1]);
  const long long tracks = std::atoll(argv[2]);
  std::FILE* log = std::fopen(argv[3], "w");
  std::FILE* gpx = argc == 5 ? std::fopen(argv[4], "w") : nullptr;
  if (!log || (argc == 5 && !gpx) || tracks <= 0) return 1;
  if (gpx) {
    std::fprintf(gpx,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.0\" "
                 "creator=\"make-bench-log\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n");
  }
  Random random;
  std::time_t start = 1236258429;  // 05/03/2009 13.07.09 UTC
  for (long long t = 0; t < tracks; ++t) {
    Fix f{};
    f.latitude = random.Next() * 120 - 60;  // both hemispheres
    f.longitude = random.Next() * 358 - 179;
    f.altitude = static_cast<int>(random.Next() * 2000) - 50;
    double heading = random.Next() * 2 * M_PI;
    gmtime_r(&start, &f.when);
    std::fprintf(log, "%02d/%02d/%04d %02d.%02d.%02d Start of Log\n", f.when.tm_mday,
                 f.when.tm_mon + 1, f.when.tm_year + 1900, f.when.tm_hour, f.when.tm_min,
                 f.when.tm_sec);
    if (gpx) std::fprintf(gpx, " <trk>\n  <name>Track %lld</name>\n  <trkseg>\n", t + 1);
    const long long count = fixes / tracks + (t < fixes % tracks ? 1 : 0);
    for (long long i = 0; i < count; ++i) {
      ++start;
      gmtime_r(&start, &f.when);
      heading += (random.Next() - 0.5) * 0.3;
      const double metres = 2 + random.Next() * 10;
      f.latitude += std::cos(heading) * metres / 111132.95;
      f.longitude += std::sin(heading) * metres / (111132.95 * std::cos(f.latitude * M_PI / 180));
      f.altitude += static_cast<int>(random.Next() * 5) - 2;
      std::fprintf(log, "%02d/%02d/%04d %02d.%02d.%02d %f %f %d\n", f.when.tm_mday,
                   f.when.tm_mon + 1, f.when.tm_year + 1900, f.when.tm_hour, f.when.tm_min,
                   f.when.tm_sec, f.latitude, f.longitude, f.altitude);
      if (gpx) WriteGpxPoint(gpx, f);
    }
    if (gpx) std::fprintf(gpx, "  </trkseg>\n </trk>\n");
    start += 3600;
  }
  if (gpx) std::fprintf(gpx, "</gpx>\n");
  const bool ok = std::fclose(log) == 0 && (!gpx || std::fclose(gpx) == 0);
  return ok ? 0 : 1;
}
