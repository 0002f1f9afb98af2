/*
 * Sorts the arguments into three outcomes: a lone help or version request is answered on stdout,
 * no argument at all lets the program start, and the rest goes to stderr with the usage.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: lodrin [--help | --version]\n"
    "Lodrin logs the fixes of a GPS receiver as tracks, shows the course and a target's\n"
    "direction, and exports the tracks as KML or GPX.\n"
    "LODRIN_GPS picks the receiver: gpsd[:HOST[:PORT]], nmea:PATH, geoclue, or\n"
    "sim[:LAT,LON] for a simulated walk; unset, gpsd on localhost when it answers, else GeoClue.\n"
    "The track log, gps_data.txt, lies beside a copy that is not installed when it may write\n"
    "there, else in $XDG_DATA_HOME/lodrin/ (~/.local/share/lodrin/); lodrin-tracks where\n"
    "prints which. More in man lodrin.\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::puts("Lodrin 1.2");
    return 0;
  }
  // --help or --version with more after it: the first word it does not take is the fault.
  const bool known = first == "--help" || first == "-h" || first == "--version";
  // A known word on its own has returned above, so known here means that argv[2] exists: "--help
  // foo" names foo, and "foo --help" names foo too, from argv[1].
  std::fprintf(stderr, "lodrin: unknown argument: %s\n%s", argv[known ? 2 : 1], kUsage);
  return 2;
}
