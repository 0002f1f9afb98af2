#include "tracklog/log_groups.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Each group as "track: w1 w2 w3 w4 w5", with "*" after the track for a start line.
std::vector<std::string> ReadGroups(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir.File("log"), bytes);
  LogGroupReader reader(dir.File("log").c_str());
  EXPECT_TRUE(reader.IsOpen());
  std::vector<std::string> out;
  LogGroup g;
  while (reader.Next(g)) {
    std::string line = std::to_string(g.track) + (g.isStart ? "*:" : ":");
    for (const auto& w : g.words) line += " " + std::string(w);
    out.push_back(line);
  }
  EXPECT_FALSE(reader.Failed());
  return out;
}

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
  WriteFile(dir.File("log"), "\0a b Start\0x d e\0\0\n"s);
  LogGroupReader reader(dir.File("log").c_str());
  LogGroup g;
  ASSERT_TRUE(reader.Next(g));
  const std::string words[5] = {"", "b", "Start", "d", "e"};
  const std::string whole[5] = {"\0a"s, "b", "Start\0x"s, "d", "e\0\0"s};
  for (int w = 0; w < 5; ++w) {
    EXPECT_EQ(g.words[w], words[w]) << w;
    EXPECT_EQ(g.wholeWords[w], whole[w]) << w;
  }
  EXPECT_TRUE(g.isStart);
}

TEST(LogGroupReaderTest, GroupsAcrossBlockBoundariesAndHugeWords) {
  // Enough lines to span several reads, and a word larger than the first buffer.
  std::string bytes = kStart0 + "\n";
  for (int i = 0; i < 60000; ++i) bytes += kFix0a + "\n";
  const std::string huge(3 << 20, 'w');
  bytes += "a b " + huge + " d e\n" + kStart1 + "\n" + kFix1;
  const auto groups = ReadGroups(bytes);
  ASSERT_EQ(groups.size(), 60004u);
  for (int i = 1; i <= 60000; ++i) ASSERT_EQ(groups[i], "0: " + kFix0a) << i;
  EXPECT_EQ(groups[60001], "0: a b " + huge + " d e");
  EXPECT_EQ(groups[60003], "1: " + kFix1);
}

TEST(LogGroupReaderTest, MissingFileDoesNotOpen) {
  LogGroupReader reader("/nonexistent/gps_data.txt");
  EXPECT_FALSE(reader.IsOpen());
  LogGroup g;
  EXPECT_FALSE(reader.Next(g));
}

TEST(LogGroupReaderTest, FailedReadIsReportedWithItsError) {
  TempDir dir;
  LogGroupReader reader(dir.path().c_str());  // a folder opens, but cannot be read
  ASSERT_TRUE(reader.IsOpen());
  LogGroup g;
  EXPECT_FALSE(reader.Next(g));
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Error(), EISDIR);
}

}  // namespace
