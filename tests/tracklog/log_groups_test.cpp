/*
 * Checks how LogGroupReader cuts a track log into groups of five words, numbers their tracks and
 * marks the start lines. Most tests write bytes to a temporary file, read them back through
 * ReadGroups as one text line per group, and compare the result with a table or with ScanfGroups,
 * an independent fscanf loop over the same bytes. ReadLines adds what the groups alone cannot
 * show: whether a group came with its line as it stands or word by word from the scanner. The last
 * tests cover long words, zero bytes, the block boundary and files that cannot be opened or read.
 */
#include "tracklog/log_groups.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Each group as "track: w1 w2 w3 w4 w5", with "*" after the track for a start line.
std::vector<std::string> ReadGroups(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir.File("log"), bytes);
  LogGroupReader reader(dir.File("log").c_str());
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
  // only in a function returning void.
  EXPECT_TRUE(reader.IsOpen());
  std::vector<std::string> out;
  LogGroup g;
  while (reader.Next(g)) {
    std::string line = std::to_string(g.track) + (g.isStart ? "*:" : ":");
    for (const auto& w : g.words) line += " " + std::string(w);
    out.push_back(line);
  }
  // Next also returns false when a read fails, so without this check a log cut short by an error
  // would pass for one that ended.
  EXPECT_FALSE(reader.Failed());
  return out;
}

// Each of these has exactly five words parted by single blanks, so ReadGroups, which joins words
// with one blank, gives the same text back. That lets the constants serve as input and as expected
// output.
const std::string kStart0 = "05/03/2009 14.07.09 Start of Log";
const std::string kFix0a = "05/03/2009 14.07.12 45.123456 9.123456 123";
const std::string kFix0b = "05/03/2009 14.07.17 45.123501 9.123610 124";
const std::string kStart1 = "05/03/2009 16.30.00 Start of Log";
const std::string kFix1 = "05/03/2009 16.31.02 45.200000 9.200000 98";

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> groups;
};

TEST(LogGroupReaderTest, Table) {
  const std::string word40(40, 'x');
  // Track numbers start at -1 and go up by one at each start line, so groups before the first one
  // show as "-1". White space of any kind only parts words: ten words laid out as three and seven
  // still give two groups of five, while two words left over at the end give none. The zero-byte
  // case passes its length, 15, because a string built from the bare literal would end at the
  // zero.
  const Case cases[] = {
      {"two tracks",
       kStart0 + "\n" + kFix0a + "\n" + kFix0b + "\n" + kStart1 + "\n" + kFix1 + "\n",
       {"0*: " + kStart0, "0: " + kFix0a, "0: " + kFix0b, "1*: " + kStart1, "1: " + kFix1}},
      {"CRLF line ends", kStart0 + "\r\n" + kFix0a + "\r\n", {"0*: " + kStart0, "0: " + kFix0a}},
      {"no final line feed", kStart0 + "\n" + kFix0a, {"0*: " + kStart0, "0: " + kFix0a}},
      {"words across lines and other white space",
       "05/03/2009\t14.07.09\nStart\vof\fLog   05/03/2009 14.07.12\n\n45.1 9.1\r\n12\n",
       {"0*: " + kStart0, "0: 05/03/2009 14.07.12 45.1 9.1 12"}},
      {"lowercase start is a fix line",
       "05/03/2009 14.07.09 start of Log\n",
       {"-1: 05/03/2009 14.07.09 start of Log"}},
      {"only the third word decides", "a b Start x y\n", {"0*: a b Start x y"}},
      {"a third word that begins with Start is a fix line",
       "05/03/2009 14.07.09 Started of Log\n",
       {"-1: 05/03/2009 14.07.09 Started of Log"}},
      {"", "05/03/2009\t14.07.09 Started of Log\n", {"-1: 05/03/2009 14.07.09 Started of Log"}},
      {"a third word that Start begins with is a fix line",
       "05/03/2009 14.07.09 Star of Log\n",
       {"-1: 05/03/2009 14.07.09 Star of Log"}},
      {"lines before the first start line belong to no track",
       kFix0a + "\n" + kStart0 + "\n" + kFix0b + "\n",
       {"-1: " + kFix0a, "0*: " + kStart0, "0: " + kFix0b}},
      {"start line at the very end",
       kFix0a + "\n" + kStart1 + "\n",
       {"-1: " + kFix0a, "0*: " + kStart1}},
      {"start line followed by a start line",
       kStart0 + "\n" + kStart1 + "\n",
       {"0*: " + kStart0, "1*: " + kStart1}},
      {"empty file", "", {}},
      {"only white space", " \n\r\n\t", {}},
      {"a 40-character word is read whole",
       "a b " + word40 + " d e\n",
       {"-1: a b " + word40 + " d e"}},
      {"a cut final group is not processed",
       kStart0 + "\n" + kFix0a + "\n05/03/2009 14.07",
       {"0*: " + kStart0, "0: " + kFix0a}},
      {"a short line borrows from the next",
       "a b c\nd e f g h i j\n",
       {"-1: a b c d e", "-1: f g h i j"}},
      {"a zero byte ends a word as a C string would",
       std::string("a b Sta\0rt d e\n", 15),
       {"-1: a b Sta d e"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadGroups(c.bytes), c.groups) << c.name;
  }
}

TEST(LogGroupReaderTest, WholeWordsKeepTheirZeroBytes) {
  using namespace std::string_literals;
  TempDir dir;
  // The s suffix keeps the embedded zero bytes; a plain literal turned into a string would be
  // empty here, since its first byte is zero.
  WriteFile(dir.File("log"), "\0a b Start\0x d e\0\0\n"s);
  LogGroupReader reader(dir.File("log").c_str());
  LogGroup g;
  ASSERT_TRUE(reader.Next(g));
  const std::string words[5] = {"", "b", "Start", "d", "e"};
  const std::string whole[5] = {"\0a"s, "b", "Start\0x"s, "d", "e\0\0"s};
  for (int w = 0; w < 5; ++w) {
    EXPECT_EQ(g.words[w], words[w]) << w;
    EXPECT_EQ(g.WholeWord(w), whole[w]) << w;
  }
  // The start test goes by the word up to its zero byte: the third word is "Start\0x" in the file
  // and still counts as "Start".
  EXPECT_TRUE(g.isStart);
}

TEST(LogGroupReaderTest, GroupsAcrossBlockBoundariesAndHugeWords) {
  // Enough lines to span several reads, and a word larger than the buffer, which is held by
  // its start (a rewrite copies the rest from the file).
  std::string bytes = kStart0 + "\n";
  // At 43 bytes a line this is about 2.5 MB, so lines fall across more than one 1 MiB block.
  for (int i = 0; i < 60000; ++i) bytes += kFix0a + "\n";
  const std::string huge(3 << 20, 'w');
  bytes += "a b " + huge + " d e\n" + kStart1 + "\n" + kFix1;
  const auto groups = ReadGroups(bytes);
  // One start line, 60000 fixes, the group with the huge word, the second start line and its fix,
  // which has no line feed. An assertion that stops the test here keeps the indexing below within
  // bounds.
  ASSERT_EQ(groups.size(), 60004u);
  for (int i = 1; i <= 60000; ++i) ASSERT_EQ(groups[i], "0: " + kFix0a) << i;
  // That "d e" follows the cut word shows that the rest of it was skipped, not read as further
  // words.
  EXPECT_EQ(groups[60001], "0: a b " + huge.substr(0, kMaxWordBytes) + " d e");
  EXPECT_EQ(groups[60003], "1: " + kFix1);
}

// A word is held whole up to kMaxWordBytes; a longer one by its start, cut, with its place in
// the file.
TEST(LogGroupReaderTest, LongWordsAreCutWithTheirPlace) {
  TempDir dir;
  const std::string held(kMaxWordBytes, 'h'), cut(kMaxWordBytes + 1, 'c');
  const std::string before = "x y ";
  WriteFile(dir.File("log"), before + held + " " + cut + " z\n");
  LogGroupReader reader(dir.File("log").c_str());
  LogGroup g;
  ASSERT_TRUE(reader.Next(g));
  EXPECT_FALSE(g.IsCut(2));
  EXPECT_EQ(g.words[2], held);
  EXPECT_TRUE(g.IsCut(3));
  EXPECT_EQ(g.words[3], cut.substr(0, kMaxWordBytes));
  // The offset counts from the start of the file: 4 bytes of "x y ", the held word, then one
  // blank. The length is that of the word in the file, one byte more than what words[3] holds.
  EXPECT_EQ(g.longWords[3].offset, static_cast<std::int64_t>(before.size() + held.size() + 1));
  EXPECT_EQ(g.longWords[3].length, static_cast<std::int64_t>(cut.size()));
  EXPECT_FALSE(g.IsCut(4));
  EXPECT_FALSE(reader.Next(g));
}

// The groups as a loop of fscanf("%s %s %s %s %s") reads them, the reader's model (words up
// to 255 bytes here), in ReadGroups' form.
std::vector<std::string> ScanfGroups(const std::string& path) {
  std::vector<std::string> out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A marker instead of an empty list, which would look like a log without groups.
  if (!file) return {"<cannot open>"};
  // 255 bytes and the closing zero. A longer word would be split by %255s and shift all later
  // groups, so inputs compared with this function must keep their words within that length.
  char w[5][256];
  int track = -1;
  // Fewer than five conversions means the end of the file or a cut final group, which is dropped
  // as the reader drops it.
  while (std::fscanf(file, "%255s %255s %255s %255s %255s", w[0], w[1], w[2], w[3], w[4]) == 5) {
    const bool start = std::string(w[2]) == "Start";
    track += start;
    std::string line = std::to_string(track) + (start ? "*:" : ":");
    for (const char* word : w) line += std::string(" ") + word;
    out.push_back(line);
  }
  std::fclose(file);
  return out;
}

// Each group's line as the fast path saw it, "-" for a group that came through the scanner.
std::vector<std::string> ReadLines(const std::string& path) {
  // "-" cannot be mistaken for a line, since a line given as it stands has five words and its line
  // feed. Read errors are not checked here; the callers also pass the same bytes to ReadGroups,
  // which does.
  LogGroupReader reader(path.c_str());
  std::vector<std::string> out;
  LogGroup g;
  while (reader.Next(g)) out.push_back(g.line.empty() ? "-" : std::string(g.line));
  return out;
}

// Lines that are, or almost are, five words with single blanks and a line feed: the groups
// are fscanf's whichever way the reader takes them, and only a well-formed line is given
// as it stands.
TEST(LogGroupReaderTest, AlmostWellFormedLinesReadAsFscanfReadsThem) {
  const std::string ok = "05/03/2009 14.07.12 45.123456 9.123456 123\n";
  const std::string word40(40, 'w');
  // Two pairs of counts are worth tracing. "a b c d " is 8 bytes, so 55 more make 63 and the line
  // is taken whole, while 56 more make 64 and it goes to the scanner. Four words followed by three
  // good lines are 19 words: each group borrows from the next line, so none matches a line, and
  // the last four words are dropped.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // ReadLines
  } cases[] = {
      {"well-formed", ok + ok, {ok, ok}},
      {"white space before a line is skipped", "\n\n  " + ok, {ok}},
      {"a double blank", "05/03/2009  14.07.12 45.1 9.1 12\n" + ok, {"-", ok}},
      {"a blank before the line feed", "05/03/2009 14.07.12 45.1 9.1 12 \n" + ok, {"-", ok}},
      {"a tab", "05/03/2009\t14.07.12 45.1 9.1 12\n" + ok, {"-", ok}},
      {"CR before LF", "05/03/2009 14.07.12 45.1 9.1 12\r\n" + ok, {"-", ok}},
      {"vertical tab and form feed", "a\vb c\fd e\n" + ok, {"-", ok}},
      {"a zero byte", std::string("a b Sta\0rt d e\n", 15) + ok, {"-", ok}},
      {"a control byte inside a word", "a b c\x01x d e\n" + ok, {"-", ok}},
      {"bytes beyond ASCII and DEL are word bytes",
       "\xC3\xBC b c\x7F d \xFF\n",
       {"\xC3\xBC b c\x7F d \xFF\n"}},
      {"a word of 40 bytes", "a b " + word40 + " d e\n", {"a b " + word40 + " d e\n"}},
      {"63 bytes and the line feed",
       "a b c d " + std::string(55, 'e') + "\n",
       {"a b c d " + std::string(55, 'e') + "\n"}},
      {"64 bytes and the line feed", "a b c d " + std::string(56, 'e') + "\n" + ok, {"-", ok}},
      {"no final line feed", ok + "a b c d e", {ok, "-"}},
      {"six words", "a b c d e f\n" + ok, {"-", "-"}},
      {"four words", "a b c d\n" + ok + ok + ok, {"-", "-", "-"}},
      {"a group across lines", "a b c\nd e\n" + ok, {"-", ok}},
      {"an empty line inside a group", "a b\n\nc d e\n" + ok, {"-", ok}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir.File("log"), c.bytes);
    EXPECT_EQ(ReadGroups(c.bytes), ScanfGroups(dir.File("log"))) << c.name;
    EXPECT_EQ(ReadLines(dir.File("log")), c.lines) << c.name;
  }
}

// Lines of every alignment against the end of the reader's first block (1 MiB), among them
// some that the fast path must leave to the scanner.
TEST(LogGroupReaderTest, LinesAcrossTheBlockBoundaryReadAsFscanfReadsThem) {
  constexpr std::size_t kBlock = 1 << 20;
  const std::string tail =
      "05/03/2009 14.07.12 45.123456 9.123456 123\n"
      "05/03/2009\t14.07.13 45.1 9.1 12\r\n"
      "05/03/2009 14.07.14 45.123456 9.123456 124\n"
      "a b " +
      std::string(40, 'w') + " d e\n05/03/2009 14.07.15 45.2 9.2 125";
  // The filler ends at most 42 bytes past kBlock - 200, so it stays shorter than the smallest
  // value of before and the unsigned subtraction in the loop cannot wrap.
  std::string filler;
  while (filler.size() < kBlock - 200) filler += "05/03/2009 14.07.11 45.000001 9.000001 100\n";
  TempDir dir;
  // before is where the tail starts. At kBlock - 100 the block ends inside the tail's third line
  // (43 + 33 bytes come first); at kBlock + 2 it ends in the line feeds ahead of the tail. The
  // steps between put the boundary at each byte of the first two lines.
  for (std::size_t before = kBlock - 100; before <= kBlock + 2; ++before) {
    const std::string bytes = filler + std::string(before - filler.size(), '\n') + tail;
    WriteFile(dir.File("log"), bytes);
    const std::vector<std::string> expected = ScanfGroups(dir.File("log"));
    ASSERT_EQ(ReadGroups(bytes), expected) << before;
    const std::vector<std::string> lines = ReadLines(dir.File("log"));
    ASSERT_EQ(lines.size(), expected.size());
    // Which lines near the boundary take the fast path is left open, so "-" is accepted for any of
    // them; a line with a tab or CR must never be given as it stands.
    for (const std::string& line : lines) {
      ASSERT_TRUE(line == "-" || line.find_first_of("\t\r") == std::string::npos) << before;
    }
  }
}

TEST(LogGroupReaderTest, MissingFileDoesNotOpen) {
  LogGroupReader reader("/nonexistent/gps_data.txt");
  EXPECT_FALSE(reader.IsOpen());
  LogGroup g;
  // Next may be called on a reader that did not open, and simply finds no group.
  EXPECT_FALSE(reader.Next(g));
}

TEST(LogGroupReaderTest, FailedReadIsReportedWithItsError) {
  TempDir dir;
  LogGroupReader reader(dir.path().c_str());  // a folder opens, but cannot be read
  ASSERT_TRUE(reader.IsOpen());
  LogGroup g;
  EXPECT_FALSE(reader.Next(g));
  // Next returned false just as at the end of a log; only Failed tells the two apart, and Error
  // keeps the errno value of the read.
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Error(), EISDIR);
}

}  // namespace
