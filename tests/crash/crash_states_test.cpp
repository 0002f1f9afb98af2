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

// A log reads as a version (a log as the program left it, whole lines only) when its readers
// see the version's groups now and the next run's repair leaves exactly the version. A
// missing log reads as an empty one.
bool LogReadsAs(const FileState& state, const Version& version) {
  const std::string log = state.value_or(""), whole = version.value_or("");
  return Groups(log) == Groups(whole) && Mended(log) == whole;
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

bool FileReadsAs(const FileState& state, const Version& version) { return state == version; }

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
  std::size_t runFrom = 0;        // the version after which a run's lines follow
};

// Every crash state of the file at the name reads as a version at least as new as the one
// the program had said was safe. Returns the count of lines torn in their last word.
int CheckCrashStates(const Recorded& r, const std::string& name, bool isLog,
                     UnsyncedData unsynced = UnsyncedData::AnyOf) {
  const auto readsAs = isLog ? LogReadsAs : FileReadsAs;
  int tornLines = 0;
  const auto check = [&](const CrashPoint& point) {
    for (const FileState& state : point.states) {
      const auto first = static_cast<std::size_t>(point.claimed);
      bool read = false;
      for (std::size_t v = first; v < r.versions.size() && !read; ++v) {
        read = readsAs(state, r.versions[v]);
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

// When the program says that a run's lines are safe: given the lines appended so far, the
// version it claims (0: the log as the run found it, k: with its first k lines). Each line
// is synced before its append returns, so every line claims itself. (A rule that leaves
// many lines unsynced wants UnsyncedData::InOrder, or their combinations are too many.)
using DurabilityRule = int (*)(int linesAppended);
constexpr DurabilityRule kEachLineSynced = [](int lines) { return lines; };

constexpr char kLogName[] = "gps_data.txt";

// After a run's append (appended: it returned true): the log is the version before with the
// line whole at its end, a new version; the program claims what the rule says is safe now.
void AppendLine(Recorded& r, FileEventRecorder& recorder, const std::string& log, bool appended,
                DurabilityRule rule) {
  ASSERT_TRUE(appended);
  const std::string now = ReadFile(log);
  const std::string& before = r.versions.back().value_or("");
  ASSERT_EQ(now.compare(0, before.size(), before), 0) << "the lines before stay";
  ASSERT_EQ(now.back(), '\n') << "a line goes on whole";
  r.versions.push_back(now);
  const int lines = static_cast<int>(r.versions.size() - 1 - r.runFrom);
  recorder.Claim(static_cast<int>(r.runFrom) + rule(lines));
}

struct RunCase {
  const char* name;
  Version log;           // as the run finds it
  std::string repaired;  // as the run's repair leaves it
};

// A run's repair of the log's end, its start line and three fixes.
void CheckRun(const RunCase& c, DurabilityRule rule) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  const std::string log = dir.File(kLogName);
  if (c.log) WriteFile(log, *c.log);
  FileEventRecorder recorder(dir.path());
  Recorded r{recorder.Start(), {}, {}};
  TrackLogFile file;
  ASSERT_TRUE(OpenTrackLog(file, log.c_str()));
  ASSERT_EQ(ReadFile(log), c.repaired);
  r.versions.push_back(c.repaired);
  AppendLine(r, recorder, log, WriteStartLine(file, "01/01/2027 10.00.00"), rule);
  for (int i = 1; i <= 3; ++i) {
    const std::string stamp = "01/01/2027 10.00.0" + std::to_string(i);
    AppendLine(r, recorder, log, WriteFixLine(file, stamp.c_str(), 45.1 + i / 1e3, 9.2, 120), rule);
  }
  recorder.Stop();
  r.events = recorder.Events();
  EXPECT_GT(CheckCrashStates(r, kLogName, true), 0) << "lines torn in their last word are tried";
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
  for (const RunCase& c : cases) CheckRun(c, kEachLineSynced);
}

// The removal of track 0 of the sample log, with the unnamed temporary file or a named one;
// with a run logging in the last track, which then appends a fix to the new log.
TEST(CrashStatesTest, ARemoval) {
  for (const bool noUnnamedFiles : {false, true}) {
    for (const bool runLogs : {false, true}) {
      SCOPED_TRACE(std::string(noUnnamedFiles ? "a named" : "an unnamed") + " temporary file" +
                   (runLogs ? ", while a run logs" : ""));
      TempDir dir;
      const std::string log = dir.File(kLogName);
      WriteFile(log, kLog);
      TrackLogFile run;
      if (runLogs) {
        ASSERT_TRUE(OpenTrackLog(run, log.c_str()));
        ASSERT_TRUE(WriteStartLine(run, "01/01/2027 10.00.00"));
      }
      const std::string before = ReadFile(log);
      FileEventRecorder recorder(dir.path(), noUnnamedFiles);
      Recorded r{recorder.Start(), {}, {before}};
      const int first[] = {0};
      ASSERT_EQ(RemoveTracks(log.c_str(), {first}).result, RemovalResult::Removed);
      std::string after = before;
      after.erase(kBefore.size(), kTrack0.size());
      ASSERT_EQ(ReadFile(log), after);
      r.versions.push_back(after);
      recorder.Claim(1);  // "removed": the removal is safe once it returns
      if (runLogs) {
        r.runFrom = 1;
        AppendLine(r, recorder, log, WriteFixLine(run, "01/01/2027 10.00.01", 45.1, 9.2, 120),
                   kEachLineSynced);
      }
      recorder.Stop();
      r.events = recorder.Events();
      CheckCrashStates(r, kLogName, true);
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
