// Power losses at every point of the durable operations: a run's end repair and appends, a
// removal (alone and while a run logs) and an export, each recorded at the file calls that
// were made, and every state that the file system may then leave (crash_states.h) read back.
// The log (or the exported file) must read as one of the versions the operation goes
// through, never a mix, and never as one older than the program had said was safe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "crash/crash_states.h"
#include "crash/file_events.h"
#include "export/track_export.h"
#include "platform/unique_fd.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "tracklog/log_groups.h"
#include "tracklog/log_lines.h"
#include "tracklog/log_tail.h"
#include "tracklog/log_writer.h"
#include "tracklog/track_removal.h"
#include "tracklog/track_selection.h"

namespace {

using Version = std::optional<std::string>;  // none: no file at the name

// The bytes in a file of memory, read from the start.
UniqueFd MemoryFile(const std::string& bytes) {
  UniqueFd fd(memfd_create("crash-state", MFD_CLOEXEC));
  if (!fd || write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    return UniqueFd();
  }
  lseek(fd.get(), 0, SEEK_SET);
  return fd;
}

// The log's groups as every reader of the log takes them.
std::vector<std::array<std::string, 5>> Groups(const std::string& log) {
  LogGroupReader reader(MemoryFile(log));
  std::vector<std::array<std::string, 5>> groups;
  LogGroup group;
  while (reader.Next(group)) {
    std::array<std::string, 5>& words = groups.emplace_back();
    for (int w = 0; w < 5; ++w) words[static_cast<std::size_t>(w)] = group.WholeWord(w);
  }
  return groups;
}

// The log as the next run leaves it once it has mended its end, before it appends.
std::string Mended(const std::string& log) {
  const UniqueFd memory = MemoryFile(log);
  // Open for appending, as a run opens the log.
  const std::string self = "/proc/self/fd/" + std::to_string(memory.get());
  const UniqueFd fd(open(self.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
  EndLogForAppending(fd.get());
  std::string bytes(static_cast<std::size_t>(lseek(fd.get(), 0, SEEK_END)), '\0');
  if (pread(fd.get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    return "(unreadable)";
  }
  return bytes;
}

std::size_t Words(const std::string& text) {
  std::size_t words = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool space = text[i] == ' ' || text[i] == '\n';
    if (!space && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n')) ++words;
  }
  return words;
}

// What the readers make of a log: its groups now, and the log once the next run has mended it.
struct LogReading {
  std::vector<std::array<std::string, 5>> groups;
  std::string mended;
};

// Each log read once, however many crash points leave it and versions it is held against:
// a run that leaves many lines unsynced leaves the same states at many points.
class LogReadings {
 public:
  const LogReading& Of(const std::string& log) {
    auto known = readings_.find(log);
    if (known == readings_.end())
      known = readings_.emplace(log, LogReading{Groups(log), Mended(log)}).first;
    return known->second;
  }

 private:
  std::map<std::string, LogReading> readings_;
};

// A log reads as a version (a log as the program left it, whole lines only) when its readers
// see the version's groups now and the next run's repair leaves exactly the version. A
// missing log reads as an empty one.
bool LogReadsAs(LogReadings& readings, const FileState& state, const Version& version) {
  const std::string whole = version.value_or("");
  const LogReading& log = readings.Of(state.value_or(""));
  return log.mended == whole && log.groups == readings.Of(whole).groups;
}

// The one state that is neither version and cannot be: a line torn inside its last word
// holds five words, and the repair cannot tell it from a whole line that lacks its line end
// (which it keeps, as logs written elsewhere end so). Such a line was never said to be safe.
bool TornInLastWord(const FileState& state, const Version& version, const Version& next) {
  const std::string log = state.value_or(""), before = version.value_or("");
  const std::string after = next.value_or("");
  if (log.size() <= before.size() || log.size() >= after.size() ||
      log.compare(0, before.size(), before) != 0 || after.compare(0, log.size(), log) != 0) {
    return false;
  }
  const std::string torn = log.substr(before.size());
  return torn.back() != ' ' && Words(torn) == 5;
}

bool FileReadsAs(LogReadings&, const FileState& state, const Version& version) {
  return state == version;
}

std::string Shown(const FileState& state) {
  if (!state) return "(no file)";
  std::string text;
  for (const char c : *state) {
    text += c == '\n' ? std::string("\\n\n") : c == '\0' ? std::string("\\0") : std::string(1, c);
  }
  return text;
}

// What an operation made, for the checks.
struct Recorded {
  FolderStart start;
  std::vector<FileEvent> events;
  std::vector<Version> versions;  // in order; the first is the file before the operation
  // The version of the log as a run found it, then the version after each of its lines.
  std::vector<int> runVersions = {0};
};

// Every crash state of the file at the name reads as a version at least as new as the one
// the program had said was safe. Returns the count of lines torn in their last word.
int CheckCrashStates(const Recorded& r, const std::string& name, bool isLog,
                     UnsyncedData unsynced = UnsyncedData::AnyOf) {
  const auto readsAs = isLog ? LogReadsAs : FileReadsAs;
  LogReadings readings;
  int tornLines = 0;
  const auto check = [&](const CrashPoint& point) {
    for (const FileState& state : point.states) {
      const auto first = static_cast<std::size_t>(point.claimed);
      bool read = false;
      for (std::size_t v = first; v < r.versions.size() && !read; ++v) {
        read = readsAs(readings, state, r.versions[v]);
      }
      for (std::size_t v = first; isLog && v + 1 < r.versions.size() && !read; ++v) {
        read = TornInLastWord(state, r.versions[v], r.versions[v + 1]);
        tornLines += read ? 1 : 0;
      }
      if (read) continue;
      std::string calls;
      for (std::size_t e = 0; e < r.events.size(); ++e) {
        calls += (e < point.events ? "  " : "  (not reached) ") + r.events[e].Describe() + "\n";
      }
      ADD_FAILURE() << "a power loss after " << point.events << " of the calls, with version "
                    << point.claimed << " said to be safe, can leave " << name << " as\n"
                    << Shown(state) << "\nwhich reads as no version from " << point.claimed
                    << " on; the calls:\n"
                    << calls;
      return false;
    }
    return true;
  };
  try {
    VisitCrashStates(r.start, r.events, name, check, unsynced);
  } catch (const std::length_error& e) {
    ADD_FAILURE() << name << ": " << e.what();
  }
  return tornLines;
}

// When the program says that a run's lines are safe: given the lines appended so far, one a
// cycle, and each cycle's check of the syncs done, how many of them it claims.
using DurabilityRule = int (*)(int linesAppended);
// At 10 s and more each line is synced before the next poll: every line claims itself.
constexpr DurabilityRule kEachLineSynced = [](int lines) { return lines; };
// At 1 s the lines are synced ten at a time: a power loss may take those since the last sync
// (at most the last ten seconds' lines, the unsynced ones), and never a line that was synced.
constexpr DurabilityRule kSyncedEveryTenSeconds = [](int lines) { return lines - lines % 10; };

// A run's pace: its interval, the rule that its syncs keep, and how its unsynced appends may
// reach the disk (one at a time, so any; many, in order, or their combinations are too many
// to try), and how many lines it appends: enough for its syncs to come more than once.
struct Pace {
  const char* name;
  std::int64_t intervalMs;
  DurabilityRule rule;
  UnsyncedData unsynced;
  int lines;
};
const Pace kPaces[] = {
    {"at 10 s", 10000, kEachLineSynced, UnsyncedData::AnyOf, 4},
    {"at 1 s", 1000, kSyncedEveryTenSeconds, UnsyncedData::InOrder, 24},
};

constexpr char kLogName[] = "gps_data.txt";

// The log as it is now, a new version of it, which must hold the one before and a whole line
// more (appended: the append returned true).
void AddLineVersion(Recorded& r, const std::string& log, bool appended) {
  ASSERT_TRUE(appended);
  const std::string now = ReadFile(log);
  const std::string& before = r.versions.back().value_or("");
  ASSERT_EQ(now.compare(0, before.size(), before), 0) << "the lines before stay";
  ASSERT_EQ(now.back(), '\n') << "a line goes on whole";
  r.versions.push_back(now);
}

// A cycle of a run at the pace, after its append: the new version; then the cycle's check of
// the syncs at the cycle's time, and the program claims what the rule says is safe now.
void LogCycle(Recorded& r, FileEventRecorder& recorder, TrackLogFile& file, const std::string& log,
              bool appended, const Pace& pace) {
  AddLineVersion(r, log, appended);
  r.runVersions.push_back(static_cast<int>(r.versions.size() - 1));
  const int lines = static_cast<int>(r.runVersions.size() - 1);
  ASSERT_TRUE(SyncLogIfDue(file, (lines - 1) * pace.intervalMs));
  recorder.Claim(r.runVersions[static_cast<std::size_t>(pace.rule(lines))]);
}

// The run's end (Stop, or any other): every line of the run is safe.
void EndRun(Recorded& r, FileEventRecorder& recorder, TrackLogFile& file) {
  ASSERT_TRUE(SyncLog(file));
  recorder.Claim(r.runVersions.back());
}

struct RunCase {
  const char* name;
  Version log;           // as the run finds it
  std::string repaired;  // as the run's repair leaves it
};

// A run's repair of the log's end, its start line and its fixes, one a cycle, and its end.
void CheckRun(const RunCase& c, const Pace& pace) {
  SCOPED_TRACE(std::string(c.name) + ", " + pace.name);
  TempDir dir;
  const std::string log = dir.File(kLogName);
  if (c.log) WriteFile(log, *c.log);
  FileEventRecorder recorder(dir.path());
  Recorded r{recorder.Start(), {}, {}};
  TrackLogFile file;
  ASSERT_TRUE(OpenTrackLog(file, log.c_str()));
  SetLogPollInterval(file, pace.intervalMs);
  ASSERT_EQ(ReadFile(log), c.repaired);
  r.versions.push_back(c.repaired);
  LogCycle(r, recorder, file, log, WriteStartLine(file, "01/01/2027 10.00.00"), pace);
  for (int i = 1; i < pace.lines; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "01/01/2027 10.00.%02d", i);
    LogCycle(r, recorder, file, log, WriteFixLine(file, stamp, 45.1 + i / 1e3, 9.2, 120), pace);
  }
  EndRun(r, recorder, file);
  recorder.Stop();
  r.events = recorder.Events();
  EXPECT_GT(CheckCrashStates(r, kLogName, true, pace.unsynced), 0)
      << "lines torn in their last word are tried";
}

// The model itself, on events written out: what a power loss may leave of unsynced writes
// and cuts, of a rename before its folder's sync, and what the syncs make safe.
TEST(CrashStatesTest, TheModelOfAPowerLoss) {
  const auto event = [](FileEvent::Kind kind, FileId file, std::int64_t offset = 0,
                        std::string bytes = {}, std::string name = {}, std::string to = {}) {
    FileEvent e;
    e.kind = kind;
    e.file = file;
    e.offset = offset;
    e.bytes = std::move(bytes);
    e.name = std::move(name);
    e.to = std::move(to);
    return e;
  };
  const FolderStart start{{{"log", 1}}, {{1, "abc"}}};
  const FileEvent cut = event(FileEvent::Truncate, 1, 1);
  const FileEvent append = event(FileEvent::Write, 1, 1, "xy");
  const FileEvent sync = event(FileEvent::SyncData, 1);
  const FileEvent create = event(FileEvent::Create, 2, 0, {}, "new");
  const FileEvent write = event(FileEvent::Write, 2, 0, "n");
  const FileEvent syncNew = event(FileEvent::SyncFile, 2);
  const FileEvent rename = event(FileEvent::Rename, 2, 0, {}, "new", "log");
  const FileEvent syncFolder = event(FileEvent::SyncFolder, 0);
  const struct {
    const char* name;
    std::vector<FileEvent> events;
    UnsyncedData unsynced;
    std::set<FileState> last;  // the states after the last event
  } cases[] = {
      {"a cut and an append, unsynced",
       {cut, append},
       UnsyncedData::AnyOf,
       {"abc", "a", "axc", "axy", "ax"}},
      {"the same, in order", {cut, append}, UnsyncedData::InOrder, {"abc", "a", "ax", "axy"}},
      {"synced", {cut, append, sync}, UnsyncedData::AnyOf, {"axy"}},
      {"a rename before the folder's sync",
       {create, write, syncNew, rename},
       UnsyncedData::AnyOf,
       {"abc", "n"}},
      {"a rename of unsynced data",
       {create, write, rename, syncFolder},
       UnsyncedData::AnyOf,
       {"", "n"}},
      {"after the folder's sync",
       {create, write, syncNew, rename, syncFolder},
       UnsyncedData::AnyOf,
       {"n"}},
  };
  for (const auto& c : cases) {
    std::set<FileState> last;
    VisitCrashStates(
        start, c.events, "log",
        [&](const CrashPoint& point) {
          if (point.events == c.events.size()) last = point.states;
          return true;
        },
        c.unsynced);
    EXPECT_EQ(last, c.last) << c.name;
  }
}

const std::string kFixLine = "23/12/2026 10.37.57 45.464315 9.190000 122\n";

TEST(CrashStatesTest, ARunsRepairAndAppends) {
  const RunCase cases[] = {
      {"a new log", std::nullopt, ""},
      {"an empty log", "", ""},
      {"whole lines", kTrack0, kTrack0},
      // Four words, longer than the start line that is written where they were.
      {"a torn last line", kTrack0 + "23/12/2026 10.37.57 45.464315 9.190000", kTrack0},
      {"a last line without its line end", kTrack0 + kFixLine.substr(0, kFixLine.size() - 1),
       kTrack0 + kFixLine},
      // A log with a line of other than five words is left out: the readers' groups shift
      // from that line on, so a torn line after it can complete a group and no version can
      // be read. The writer's tests hold the repair's cases for such logs.
  };
  for (const Pace& pace : kPaces) {
    for (const RunCase& c : cases) CheckRun(c, pace);
  }
}

// The removal of track 0 of the sample log, with the unnamed temporary file or a named one;
// also while a run logs in the last track, at either pace: its lines, whatever it had left
// unsynced, are safe once the removal returns, also from a removal that fails (a track that
// must exist is not in the log), and the run then appends a fix and ends.
TEST(CrashStatesTest, ARemoval) {
  const Pace* const noRun = nullptr;
  for (const bool noUnnamedFiles : {false, true}) {
    for (const Pace* pace : {noRun, &kPaces[0], &kPaces[1]}) {
      for (const bool fails : {false, true}) {
        SCOPED_TRACE(std::string(noUnnamedFiles ? "a named" : "an unnamed") + " temporary file" +
                     (pace ? std::string(", while a run logs ") + pace->name : "") +
                     (fails ? ", a removal that fails" : ""));
        TempDir dir;
        const std::string log = dir.File(kLogName);
        WriteFile(log, kLog);
        FileEventRecorder recorder(dir.path(), noUnnamedFiles);
        Recorded r{recorder.Start(), {}, {kLog}};
        TrackLogFile run;
        if (pace) {
          ASSERT_TRUE(OpenTrackLog(run, log.c_str()));
          SetLogPollInterval(run, pace->intervalMs);
          LogCycle(r, recorder, run, log, WriteStartLine(run, "01/01/2027 10.00.00"), *pace);
          LogCycle(r, recorder, run, log, WriteFixLine(run, "01/01/2027 10.00.01", 45.1, 9.2, 120),
                   *pace);
        }
        const int first[] = {0};
        const int missing[] = {0, 9};
        const TrackSelection tracks = fails ? TrackSelection{.numbers = missing, .mustExist = true}
                                            : TrackSelection{.numbers = first};
        ASSERT_EQ(RemoveTracks(log.c_str(), tracks).result,
                  fails ? RemovalResult::NoSuchTrack : RemovalResult::Removed);
        std::string after = r.versions.back().value_or("");
        if (!fails) after.erase(kBefore.size(), kTrack0.size());
        ASSERT_EQ(ReadFile(log), after);
        if (!fails) r.versions.push_back(after);
        // "removed", or the removal's failure said: the log that it read is safe either way.
        recorder.Claim(static_cast<int>(r.versions.size() - 1));
        if (pace) {
          LogCycle(r, recorder, run, log, WriteFixLine(run, "01/01/2027 10.00.02", 45.1, 9.2, 120),
                   *pace);
          EndRun(r, recorder, run);
        }
        recorder.Stop();
        r.events = recorder.Events();
        CheckCrashStates(r, kLogName, true, pace ? pace->unsynced : UnsyncedData::AnyOf);
      }
    }
  }
}

// An export while a run logs, at either pace, into a file and to a descriptor: the lines that
// it exports are safe in the log once it returns, whatever of them the run had left unsynced.
TEST(CrashStatesTest, AnExportWhileARunLogs) {
  for (const bool toFile : {true, false}) {
    for (const Pace& pace : kPaces) {
      SCOPED_TRACE(std::string(toFile ? "into a file, " : "to a descriptor, ") + pace.name);
      TempDir dir;
      const std::string log = dir.File(kLogName);
      WriteFile(log, kLog);
      FileEventRecorder recorder(dir.path());
      Recorded r{recorder.Start(), {}, {kLog}};
      TrackLogFile run;
      ASSERT_TRUE(OpenTrackLog(run, log.c_str()));
      SetLogPollInterval(run, pace.intervalMs);
      LogCycle(r, recorder, run, log, WriteStartLine(run, "01/01/2027 10.00.00"), pace);
      LogCycle(r, recorder, run, log, WriteFixLine(run, "01/01/2027 10.00.01", 45.1, 9.2, 120),
               pace);
      ExportRequest request;
      request.tracks.all = true;
      request.format = 1;
      const UniqueFd sink(open("/dev/null", O_WRONLY | O_CLOEXEC));
      const ExportOutcome outcome =
          toFile ? ExportTracksToFile(log.c_str(), request, dir.File("walk.gpx").c_str())
                 : ExportTracksToDescriptor(log.c_str(), request, sink.get());
      ASSERT_EQ(outcome.status, ExportStatus::Done);
      recorder.Claim(r.runVersions.back());  // the lines exported
      LogCycle(r, recorder, run, log, WriteFixLine(run, "01/01/2027 10.00.02", 45.1, 9.2, 120),
               pace);
      EndRun(r, recorder, run);
      recorder.Stop();
      r.events = recorder.Events();
      CheckCrashStates(r, kLogName, true, pace.unsynced);
    }
  }
}

// An export of every track into a new file and over an old one, as GPX and as KML, with the
// unnamed temporary file or a named one.
TEST(CrashStatesTest, AnExport) {
  for (const bool noUnnamedFiles : {false, true}) {
    for (const Version& old : {Version(), Version("<old document/>\n")}) {
      for (const int format : {0, 1}) {
        SCOPED_TRACE(std::string(format == 1 ? "GPX" : "KML") + (old ? " over a file" : "") +
                     (noUnnamedFiles ? ", a named temporary file" : ""));
        TempDir dir;
        const std::string log = dir.File(kLogName), out = dir.File("walk.xml");
        WriteFile(log, kLog);
        if (old) WriteFile(out, *old);
        FileEventRecorder recorder(dir.path(), noUnnamedFiles);
        Recorded r{recorder.Start(), {}, {old}};
        ExportRequest request;
        request.tracks.all = true;
        request.format = format;
        ASSERT_EQ(ExportTracksToFile(log.c_str(), request, out.c_str()).status, ExportStatus::Done);
        r.versions.push_back(ReadFile(out));
        ASSERT_NE(r.versions.back(), old);
        recorder.Claim(1);  // "Export completed!"
        recorder.Stop();
        r.events = recorder.Events();
        CheckCrashStates(r, "walk.xml", false);
      }
    }
  }
}

}  // namespace
