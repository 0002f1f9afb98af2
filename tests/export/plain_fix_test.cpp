// The writers' fast path for fix lines read whole: the same bytes as the word-by-word writers
// for every kind of line, and the look at 64 bytes that decides it.
#include "export/plain_fix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/gpx.h"
#include "export/kml.h"
#include "export_support.h"

namespace {

// Bit i set when the byte at i needs care in XML, one byte at a time.
std::uint64_t Expected(const char* p) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"') {
      bits |= std::uint64_t{1} << i;
    }
  }
  return bits;
}

TEST(PlainFixTest, SpecialByteBitsForEveryByteValueAtEveryPlace) {
  const std::string background =
      "05/03/2009 14.07.12 -45.123456 9.123456 123\n05/03/2009 14.07.13 45.1";
  ASSERT_GE(background.size(), 64u);
  for (std::size_t at = 0; at < 64; ++at) {
    for (int value = 0; value < 256; ++value) {
      std::string window = background.substr(0, 64);
      window[at] = static_cast<char>(value);
      ASSERT_EQ(SpecialByteBits(window.data()), Expected(window.data())) << at << " " << value;
      ASSERT_EQ(SpecialByteBitsPortable(window.data()), Expected(window.data()))
          << at << " " << value;
    }
  }
}

// Every fix group of the log, as the log reader gives it, through the fast writers and
// through the word-by-word ones.
struct BothWays {
  std::string fast, wordByWord;
};

std::vector<BothWays> KmlAndGpxOfEachFix(const std::string& log) {
  TempDir dir;
  WriteFile(dir.File("log"), log);
  LogGroupReader reader(dir.File("log").c_str());
  std::vector<BothWays> out;
  LogGroup g;
  while (reader.Next(g)) {
    const std::string_view* w = g.words;
    out.push_back({Written([&](FileWriter& o) { WriteKmlFix(o, g); }), Written([&](FileWriter& o) {
                     WriteKmlCoordinates(o, {w[2], w[3], w[4]});
                   })});
    for (std::string_view time : {std::string_view("2009-03-05T13:07:12Z"), std::string_view()}) {
      out.push_back(
          {Written([&](FileWriter& o) { WriteGpxFix(o, g, time); }), Written([&](FileWriter& o) {
             WriteGpxPoint(o, {w[2], w[3], w[4]}, time);
           })});
    }
  }
  return out;
}

TEST(PlainFixTest, EveryKindOfFixLineWritesAsWordByWord) {
  const std::string w16(16, '7'), w17(17, '7');
  const char* const lines[] = {
      "05/03/2009 14.07.12 45.123456 9.123456 123\n",
      "05/03/2009 14.07.12 -45.123456 -179.123456 -5\n",
      "a b 1 2 3\n",
      "a b 4&5 9<1 \"7\"\n",
      "a b 45.1 9.1 1>2\n",
      "a b 45.1 9.1 1\xC3\xA9\n",
      "a b 45.1 caf\xE9 12\n",
      "a&b <c> 45.1 9.1 12\n",  // special bytes only in the words that are not written
      "a\tb 45.1 9.1 12\n",     // read by the scanner
      "a b 45.1 9.1 12\r\n",
  };
  std::string log;
  for (const char* line : lines) log += line;
  log += "a b " + w16 + " " + w16 + " " + w16 + "\n";
  log += "a b " + w17 + " 9.1 12\n";
  log += "a b 45.1 " + w17 + " 12\n";
  log += "a b 45.1 9.1 " + w17 + "\n";
  log += "05/03/2009 14.07.12 45.123456 9.123456 123";  // the last bytes of the file
  const std::vector<BothWays> written = KmlAndGpxOfEachFix(log);
  ASSERT_EQ(written.size(), 3 * 15u);
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i].fast, written[i].wordByWord) << i;
  }
  // With a line feed at the very end, read whole.
  const std::vector<BothWays> last = KmlAndGpxOfEachFix("a b 45.1 9.1 12\n");
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].fast, "          9.1,45.1,12\n");
  for (const BothWays& w : last) EXPECT_EQ(w.fast, w.wordByWord);
}

}  // namespace
