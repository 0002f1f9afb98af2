#include "platform/gps/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Split {
  std::vector<std::string> lines;
  int overlong = 0;
  bool open = false;  // the line still open is overlong
};

// Feeds the pieces in turn to a splitter of lines up to 4 bytes, then finishes the stream.
Split SplitAll(const std::vector<std::string>& pieces) {
  LineSplitter splitter(4);
  Split out;
  const auto take = [&](char* line, std::size_t size) {
    EXPECT_EQ(line[size], '\0') << "terminated in place";
    out.lines.emplace_back(line, size);
  };
  for (const std::string& piece : pieces) out.overlong += splitter.Feed(piece, take);
  out.open = splitter.Overlong();
  splitter.Finish(take);
  return out;
}

TEST(LineSplitterTest, Table) {
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
    int overlong;
    bool open;
  } cases[] = {
      {{"ab\ncd\n"}, {"ab", "cd"}, 0, false},
      {{"a", "b", "\n", "cd", "\n"}, {"ab", "cd"}, 0, false},  // a line in pieces
      {{"abcd\n"}, {"abcd"}, 0, false},                        // exactly the bound
      {{"abcde\nxy\n"}, {"xy"}, 1, false},                     // one over: skipped
      {{"abc", "de", "fgh", "\nxy\n"}, {"xy"}, 1, false},      // counted once over many feeds
      {{"abcdef"}, {}, 1, true},                               // still open, and too long
      {{"\n\n"}, {"", ""}, 0, false},                          // empty lines are lines
      {{"ab\ncd"}, {"ab", "cd"}, 0, false},                    // the last line without its end
      {{"abcdefgh\nabcdefgh\n"}, {}, 2, false},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& p : c.pieces) trace += "[" + p + "]";
    SCOPED_TRACE(trace);
    const Split s = SplitAll(c.pieces);
    EXPECT_EQ(s.lines, c.lines);
    EXPECT_EQ(s.overlong, c.overlong);
    EXPECT_EQ(s.open, c.open);
  }
}

}  // namespace
