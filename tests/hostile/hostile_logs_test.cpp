// lodrin-tracks over hostile track logs, made here: random bytes, zero bytes, a word of 10 MiB,
// white space alone, CRLF line ends, 100,000 empty tracks, markup and bytes that are no UTF-8.
// Whatever the log, list, export and remove end with status 0, 1 or 2 and never by a signal,
// every document written is well-formed XML with a point per fix, and a removal keeps every
// group that was not chosen, in order, or leaves the log exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace {

// --- Running programs ---

struct Exit {
  bool signalled = false;  // ended by a signal (a crash)
  int status = -1;         // the exit status otherwise
  std::string out;         // standard output
};

// Runs the program (searched on PATH) with standard output into folder/stdout.
Exit RunProgram(const std::string& program, const std::vector<std::string>& args,
                const std::string& folder) {
  const std::string out = folder + "/stdout";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Exit e;
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    e.signalled = WIFSIGNALED(status);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  e.out = ReadFile(out);
  return e;
}

// --- The log as lodrin reads it, written again for the test ---

struct Group {
  std::array<std::string, 5> words;
  int track = -1;
  bool operator==(const Group& other) const { return words == other.words; }
};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Words split at C-locale white space, five to a group, a final group of fewer dropped; a word
// ends at its first zero byte; a group whose third word is "Start" begins the next track.
std::vector<Group> ReadGroups(const std::string& log) {
  std::vector<Group> groups;
  Group group;
  int words = 0, tracks = 0;
  for (std::size_t i = 0; i < log.size();) {
    while (i < log.size() && IsSpace(log[i])) ++i;
    const std::size_t start = i;
    while (i < log.size() && !IsSpace(log[i])) ++i;
    if (i == start) break;
    const std::string word = log.substr(start, i - start);
    group.words[words++] = word.substr(0, word.find('\0'));
    if (words < 5) continue;
    if (group.words[2] == "Start") ++tracks;
    group.track = tracks - 1;
    groups.push_back(group);
    words = 0;
  }
  return groups;
}

int TrackCount(const std::vector<Group>& groups) {
  return groups.empty() ? 0 : groups.back().track + 1;
}

// --- The hostile logs ---

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(20090305);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Words of logs and of markup in random order with random white space between (or blanks
// only, all on one line), so that groups and tracks form at random.
std::string RandomTokens(std::size_t count, bool oneLine) {
  static const char* const kTokens[] = {
      "05/03/2009", "14.07.09", "Start", "of",   "Log",  "45.123456",  "-9.5",     "123",
      "<a>",        "&amp;",    "\"'",   "\xff", "\xc3", "31/02/2009", "24.00.00", "]]>"};
  static const char* const kSpaces[] = {" ", "  ", "\t", "\n", "\r\n", "\v\f"};
  std::mt19937 random(17052024);
  std::string log;
  for (std::size_t i = 0; i < count; ++i) {
    log += kTokens[random() % std::size(kTokens)];
    log += kSpaces[random() % (oneLine ? 3 : std::size(kSpaces))];
  }
  return log;
}

const std::string kStart = "05/03/2009 14.07.09 Start of Log\n";
const std::string kFix = "05/03/2009 14.07.12 45.123456 9.123456 123\n";

std::string ZeroBytes() {
  using namespace std::string_literals;
  return kStart + "05/03/2009 14.07.12 45.1\0garbage 9.1\0\0 12\n"s +
         "\0hidden 14.07.13 Start of Log\n"s +  // an empty first word: a start line still
         "05/03/2009 14.07.14 Start\0ed of Log\n"s + kFix + std::string(4096, '\0') + "\n" +
         "05/03/2009 \0 45.2 9.2 13\n"s + kFix;
}

// A latitude of 10 MiB, with markup in it, between ordinary lines.
std::string HugeWord() {
  std::string word(10 << 20, '4');
  for (std::size_t i = 0; i < word.size(); i += 4096) word[i] = '&';
  return kStart + kFix + "05/03/2009 14.07.13 " + word + " 9.1 5\n" + kFix + kStart + kFix;
}

std::string WhiteSpaceOnly() {
  std::string log;
  for (int i = 0; i < 10000; ++i) log += " \t\r\n\v\f";
  return log;
}

std::string CrlfLines() {
  std::string log;
  for (int t = 0; t < 3; ++t) {
    log += "05/03/2009 14.07.09 Start of Log\r\n";
    log += "05/03/2009 14.07.12 45.123456 9.123456 123\r\n";
    log += "05/03/2009 14.07.17 -45.250000 -9.500000 -5\r\n";
  }
  return log;
}

std::string EmptyTracks(int count) {
  std::string log;
  log.reserve(static_cast<std::size_t>(count) * kStart.size());
  for (int i = 0; i < count; ++i) log += kStart;
  return log;
}

std::string MarkupAndForeignBytes() {
  return kStart + "<a>&\"b\"'c' ]]>&#0; Start of Log\n" +
         "05/03/2009 14.07.12 45.1<&\"'> 9.1\xff\xfe 1\xc3\x28\n" +
         // A surrogate, a code point beyond U+10FFFF, U+FFFE, control bytes.
         "05/03/2009 '14.07.13' \xed\xa0\x80 \xf4\x90\x80\x80 \xef\xbf\xbe\x01\x1b\n" +
         "05/03/2009 14.07.14 \xc3\xa9\xe2\x82\xac\xf0\x9f\x8c\x8d \x80\xbf &lt; <!--\n" +
         "\xef\xbb\xbf<?xml 14.07.15 45.3 9.3 \"\n";
}

struct HostileLog {
  const char* name;
  std::string (*make)();
};

void PrintTo(const HostileLog& log, std::ostream* out) { *out << log.name; }

const HostileLog kLogs[] = {
    {"random_bytes", [] { return RandomBytes(64 << 10); }},
    {"random_tokens", [] { return RandomTokens(20000, false); }},
    {"zero_bytes", ZeroBytes},
    {"word_of_10_MiB", HugeWord},
    {"white_space_only", WhiteSpaceOnly},
    {"empty", [] { return std::string(); }},
    {"crlf_line_ends", CrlfLines},
    {"empty_tracks_100000", [] { return EmptyTracks(100000); }},
    {"markup_and_foreign_bytes", MarkupAndForeignBytes},
    {"last_group_cut_short", [] { return kStart + kFix + "05/03/2009 14.07.13 45.1"; }},
    {"all_on_one_line", [] { return RandomTokens(3000, true); }},
};

// --- The checks ---

class HostileLogTest : public testing::TestWithParam<HostileLog> {
 protected:
  void SetUp() override {
    bytes = GetParam().make();
    groups = ReadGroups(bytes);
    tracks = TrackCount(groups);
  }

  // lodrin-tracks with the arguments; it must end by itself with 0, 1 or 2.
  Exit Tracks(const std::vector<std::string>& args) {
    const Exit e = RunProgram(LODRIN_TRACKS, args, dir.path());
    const std::string shown = testing::PrintToString(args);
    EXPECT_FALSE(e.signalled) << shown;
    EXPECT_TRUE(e.status >= 0 && e.status <= 2) << shown << ": " << e.status;
    return e;
  }

  // The log at a fresh path, as made.
  std::string FreshLog(const std::string& name) {
    const std::string path = dir.File(name);
    WriteFile(path, bytes);
    return path;
  }

  std::string bytes;
  std::vector<Group> groups;
  int tracks = 0;
  TempDir dir;
};

// Each track in a line of its own.
TEST_P(HostileLogTest, ListEndsWell) {
  const Exit e = Tracks({"list", "--log", FreshLog("gps_data.txt")});
  if (e.status == 0) {
    EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\n'), tracks);
  }
}

// The fix lines of every track, as the document has them: KML coordinate lines stand alone,
// indented by ten blanks; GPX points open with "<trkpt". Words are escaped, so neither can
// come from the log.
long PointsOf(const std::string& document, bool kml) {
  long points = 0;
  const std::string mark = kml ? "\n          " : "<trkpt ";
  for (std::size_t at = document.find(mark); at != std::string::npos;
       at = document.find(mark, at + 1)) {
    if (!kml || document[at + mark.size()] != ' ') ++points;
  }
  return points;
}

long FixesInTracks(const std::vector<Group>& groups) {
  return std::count_if(groups.begin(), groups.end(),
                       [](const Group& g) { return g.track >= 0 && g.words[2] != "Start"; });
}

TEST_P(HostileLogTest, ExportWritesWellFormedDocuments) {
  const std::string log = FreshLog("gps_data.txt");
  for (const char* format : {"kml", "gpx"}) {
    const Exit e = Tracks({"export", "--format", format, "--log", log, "-"});
    EXPECT_EQ(e.status, tracks > 0 ? 0 : 1) << format;
    if (e.out.empty()) continue;
    const std::string document = dir.File(std::string("export.") + format);
    WriteFile(document, e.out);
    // --huge: the document of the 10 MiB word holds text beyond libxml2's usual limit.
    const Exit lint = RunProgram("xmllint", {"--noout", "--nonet", "--huge", document}, dir.path());
    EXPECT_EQ(lint.status, 0) << format << " is not well-formed";
    EXPECT_EQ(PointsOf(e.out, format == std::string("kml")), FixesInTracks(groups)) << format;
  }
}

// "0,2-4" for the numbers.
std::string TrackList(const std::set<int>& numbers) {
  std::string list;
  for (auto it = numbers.begin(); it != numbers.end();) {
    const int first = *it;
    int last = first;
    while (++it != numbers.end() && *it == last + 1) ++last;
    if (!list.empty()) list += ',';
    list += std::to_string(first);
    if (last > first) list += "-" + std::to_string(last);
  }
  return list;
}

struct Choice {
  std::string list;
  std::set<int> numbers;
  bool all;
  int status;
};

// Choices that keep every group of the log in one or another: the first half of the tracks,
// the second half, the odd ones (for a log short enough to name them), every track, and a
// track beyond the last, which fails.
std::vector<Choice> RemovalChoices(int tracks) {
  std::vector<std::set<int>> parts(3);
  for (int t = 0; t < tracks; ++t) {
    parts[t < (tracks + 1) / 2 ? 0 : 1].insert(t);
    if (t % 2 == 1 && tracks <= 1000) parts[2].insert(t);
  }
  std::vector<Choice> choices;
  for (const std::set<int>& part : parts) {
    if (!part.empty()) choices.push_back({TrackList(part), part, false, 0});
  }
  choices.push_back({"all", {}, true, tracks > 0 ? 0 : 1});
  choices.push_back({std::to_string(tracks), {tracks}, false, 1});
  return choices;
}

// A removal either succeeds and keeps exactly the groups of the tracks not chosen and those
// before the first track, or fails and changes nothing.
TEST_P(HostileLogTest, RemoveKeepsWhatWasNotChosen) {
  const std::vector<Choice> choices = RemovalChoices(tracks);
  for (const auto& c : choices) {
    const std::string log = FreshLog("gps_data.txt");
    const Exit e = Tracks({"remove", "--tracks", c.list, "--log", log});
    EXPECT_EQ(e.status, c.status) << c.list;
    const std::string after = ReadFile(log);
    if (e.status != 0) {
      EXPECT_TRUE(after == bytes) << c.list << ": a failed removal changed the log";
    } else {
      std::vector<Group> kept;
      for (const Group& g : groups) {
        if (g.track < 0 || (!c.all && !c.numbers.count(g.track))) kept.push_back(g);
      }
      EXPECT_TRUE(ReadGroups(after) == kept) << c.list << ": the kept groups changed";
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("gps_data2.tmp"))) << c.list;
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, HostileLogTest, testing::ValuesIn(kLogs),
                         [](const testing::TestParamInfo<HostileLog>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
