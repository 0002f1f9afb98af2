#include "platform/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WideTextTest, Utf8RoundTripsWithoutLoss) {
  const std::string cases[] = {
      "",
      "gps_data.txt",
      "/home/zoë/Tracks/Zürich",
      "\xE2\x82\xAC 12",          // euro sign
      "\xF0\x9F\x9A\xB2",         // outside the BMP: a surrogate pair
      "bad \xFF\xFE bytes \xC3",  // not UTF-8 at all
      "\xED\xA0\x80",             // a lone high surrogate in three-byte form
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text) << text;
  }
  EXPECT_EQ(Utf8ToUtf16("Zürich"), u"Zürich");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x9A\xB2"), u"\U0001F6B2");
}

TEST(WideTextTest, Utf16RoundTripsWithoutLoss) {
  const std::u16string cases[] = {u"Zürich", u"\U0001F6B2", std::u16string(1, u'\xD800'),
                                  std::u16string(1, u'\xDFFF'), u"a\xDBFFz"};
  for (const std::u16string& text : cases) {
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  }
}

}  // namespace
