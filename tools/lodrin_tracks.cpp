// lodrin-tracks: the track log from the command line. It lists, exports and removes tracks
// with the very functions that the export dialog uses, and finds the same log as lodrin.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time_zone.h"
#include "tools/failure.h"
#include "tools/track_numbers.h"
#include "tools/track_stats.h"
#include "tools/tracks_export.h"
#include "tracklog/log_groups.h"
#include "tracklog/log_location.h"
#include "tracklog/log_open_text.h"
#include "tracklog/track_list.h"
#include "tracklog/track_removal.h"

namespace {

constexpr const char* kUsage =
    "usage: lodrin-tracks list [--stats] [--log FILE]\n"
    "       lodrin-tracks export --format kml|gpx [--colour NAME] [--tracks LIST] [--log FILE] "
    "OUTPUT\n"
    "       lodrin-tracks remove --tracks LIST [--log FILE]\n"
    "       lodrin-tracks where\n"
    "       lodrin-tracks --help | --version\n"
    "LIST is \"all\" or track numbers and ranges from 0 (0,2-4); NAME is red, green, blue, cyan,\n"
    "magenta, yellow, white or black; OUTPUT is a file or - for standard output.\n";

// The optionals tell an option that was not given from one given an empty value. TakeValue relies
// on this to refuse a second one, and Run to notice a required one that is missing.
struct Options {
  std::string command;
  bool stats = false;
  std::optional<std::string> log, format, colour, tracks, output;
};

int Usage(const std::string& reason) {
  std::fprintf(stderr, "lodrin-tracks: %s\n%s", reason.c_str(), kUsage);
  return 2;
}

// Takes the value of an option that needs one; false when it is missing or given twice.
bool TakeValue(std::optional<std::string>& slot, int& i, int argc, char** argv,
               std::string& error) {
  const std::string name = argv[i];
  // The slot is unset until the first use. --colour and --color share one slot, so giving both
  // counts as twice.
  if (slot) {
    error = name + " is given twice";
    return false;
  }
  if (i + 1 >= argc) {
    error = name + " needs a value";
    return false;
  }
  // Moves the caller's index onto the value, and the loop in ParseOptions then steps past it: for
  // "list --log a" i goes from 2 to 3 here and to 4 there. The value is taken even if it starts
  // with a dash.
  slot = argv[++i];
  return true;
}

// Needs argv[1], which main has checked. Each option is matched together with the command it
// belongs to, so --format after list, or any argument after where, ends in the unknown argument
// error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  o.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool ok = true;
    if (arg == "--stats" && o.command == "list") {
      o.stats = true;
    } else if (arg == "--log" && o.command != "where") {
      ok = TakeValue(o.log, i, argc, argv, error);
    } else if (arg == "--format" && o.command == "export") {
      ok = TakeValue(o.format, i, argc, argv, error);
    } else if ((arg == "--colour" || arg == "--color") && o.command == "export") {
      ok = TakeValue(o.colour, i, argc, argv, error);
    } else if (arg == "--tracks" && (o.command == "export" || o.command == "remove")) {
      ok = TakeValue(o.tracks, i, argc, argv, error);
    } else if (o.command == "export" && !o.output && (arg == "-" || arg.substr(0, 1) != "-")) {
      // Only the first such argument gets here; a second is refused below as unknown. A file name
      // with a leading dash needs a path in front, such as ./-a.kml, since only the lone dash
      // passes.
      o.output = std::string(arg);
    } else {
      error = "unknown argument for " + o.command + ": " + std::string(arg);
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  return o;
}

// The log that lodrin writes, or the one given with --log. `where` only tells where it is.
std::optional<std::string> FindLog(const Options& o, std::string& error) {
  if (o.log) return *o.log;
  char folder[kTextSize], log[kTextSize];
  const LogUse use = o.command == "where" ? LogUse::Report : LogUse::Read;
  if (!LocateTrackLog(folder, log, error, use)) return std::nullopt;
  return std::string(log);
}

// The stats lines gathered into blocks: one write per block rather than a printf per line.
class StatsOutput {
 public:
  // Add flushes at kBlock, so the block is shorter than that before each line, and a line of up to
  // kLongestLine bytes fits without a new allocation.
  StatsOutput() { block_.reserve(kBlock + kLongestLine); }
  StatsOutput(const StatsOutput&) = delete;
  StatsOutput& operator=(const StatsOutput&) = delete;
  ~StatsOutput() { Flush(); }

  void Add(const TrackStats& t) {
    AppendStatsLine(block_, t);
    if (block_.size() >= kBlock) Flush();
  }
  void Flush() {
    // A short write is not examined here: it sets the error flag of stdout, which List tests with
    // ferror.
    if (!block_.empty()) std::fwrite(block_.data(), 1, block_.size(), stdout);
    block_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  // A line of figures that fit the fast formats; a longer one grows the block once.
  static constexpr std::size_t kLongestLine = 256;
  std::string block_;
};

int List(const Options& o, const std::string& logPath) {
  LogGroupReader reader(logPath.c_str());
  if (!reader.IsOpen()) return Fail(LogNotOpenedText(reader.OpenError()) + " (" + logPath + ")");
  bool read = false;
  if (o.stats) {
    // Lives only in this block, so its destructor hands the last lines to stdout before the fflush
    // below. Declared further out, it would write them after the check.
    StatsOutput out;
    read = ListTrackStats(reader, [&out](const TrackStats& t) { out.Add(t); });
  } else {
    read = ListTracks(reader, [](const TrackSummary& t) {
      std::printf("%d %s %s %lld\n", t.number, t.date.c_str(), t.time.c_str(), t.fixes);
    });
  }
  // Output is buffered, so a full disk may show only at the flush; ferror catches a write that
  // failed earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(std::string("cannot write: ") + std::strerror(errno));
  }
  if (!read) return Fail("the log " + logPath + " cannot be read: " + std::strerror(errno));
  return 0;
}

// Run has made sure that tracks is set. The list is parsed before RemoveTracks is called, so a
// malformed one ends with status 2 and the log as it was.
int Remove(const Options& o, const std::string& logPath) {
  std::string error;
  const std::optional<TrackChoice> choice = ParseTrackChoice(*o.tracks, error);
  if (!choice) return Usage(error);
  const RemovalOutcome outcome = RemoveTracks(logPath.c_str(), choice->Selection());
  switch (outcome.result) {
    case RemovalResult::Removed:
      return 0;
    case RemovalResult::LogMissing:
      return Fail(LogNotOpenedText(outcome.error) + " (" + logPath + ")");
    case RemovalResult::NoSuchTrack:
      return Fail(NoSuchTrackText(*choice, outcome.tracksSeen) + "; the log is unchanged");
    default:
      return Fail("no track was removed, the log is unchanged: " + DescribeRemovalFailure(outcome));
  }
}

// Format, colour and tracks are all resolved before ExportCommand runs, so a bad one ends with
// status 2 before the export begins. Without --tracks every track is chosen.
int Export(const Options& o, const std::string& logPath) {
  const std::optional<int> format = FormatRow(*o.format);
  if (!format) return Usage("unknown format: " + *o.format + " (kml or gpx)");
  const std::optional<int> colour = ColourRow(o.colour.value_or("red"));
  // The colour can be dereferenced here: when it is absent, red is looked up, which is in the
  // table, so a failure means that a name was given.
  if (!colour) return Usage("unknown colour: " + *o.colour);
  std::string error;
  const std::optional<TrackChoice> tracks = ParseTrackChoice(o.tracks.value_or("all"), error);
  if (!tracks) return Usage(error);
  return ExportCommand(*format, *colour, *tracks, *o.output, logPath);
}

int Run(const Options& o) {
  std::string error;
  if (o.command == "where") {
    const std::optional<std::string> log = FindLog(o, error);
    if (!log) return Fail(error);
    std::printf("%s\n", log->c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Missing options are reported before the log is looked for, so this error does not depend on
  // finding one. Remove and Export dereference these optionals without a test of their own.
  if (o.command == "remove" && !o.tracks) return Usage("remove needs --tracks");
  if (o.command == "export" && (!o.format || !o.output)) {
    return Usage("export needs --format and an OUTPUT");
  }
  const std::optional<std::string> log = FindLog(o, error);
  if (!log) return Fail(error);
  if (o.command == "list") return List(o, *log);
  if (o.command == "remove") return Remove(o, *log);
  // Only export is left, since main lets just four commands through.
  return Export(o, *log);
}

}  // namespace

int main(int argc, char** argv) {
  LoadLocalTimeZoneOnce();
  // A write past a file-size limit fails with EFBIG, as one on a full disk fails, rather than
  // killing the program and leaving its work half done.
  std::signal(SIGXFSZ, SIG_IGN);
  // Must come before argv[1] is made a string_view: without arguments it is a null pointer.
  if (argc < 2) return Usage("a command is needed");
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::puts("lodrin-tracks 1.2");
    return 0;
  }
  if (first != "list" && first != "export" && first != "remove" && first != "where") {
    return Usage("unknown command: " + std::string(first));
  }
  std::string error;
  const std::optional<Options> options = ParseOptions(argc, argv, error);
  if (!options) return Usage(error);
  return Run(*options);
}
