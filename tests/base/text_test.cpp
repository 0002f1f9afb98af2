#include "base/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextTest, NarrowAndWidenRoundTripNonAscii) {
  const std::u16string texts[] = {u"", u"gps_data.txt", u"/home/zoë/Trąckś/€", u"\U0001F6B2"};
  for (const std::u16string& text : texts) {
    char narrow[kTextSize] = {};
    ASSERT_EQ(NarrowCopy(narrow, text.c_str()), 1);
    WCHAR wide[kTextSize] = {};
    ASSERT_EQ(WidenCopy(wide, narrow), 1);
    EXPECT_EQ(std::u16string(wide), text);
  }
  char narrow[kTextSize] = {};
  NarrowCopy(narrow, u"zoë");
  EXPECT_STREQ(narrow, "zo\xC3\xAB") << "narrow text is UTF-8";
}

TEST(TextTest, TextThatDoesNotFitIsRefused) {
  char small[4];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(NarrowCopy(small, u"abc"), 1);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(NarrowCopy(small, u"abcd"), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(NarrowCopy(small, u"aë"), 1);   // three bytes
  EXPECT_EQ(NarrowCopy(small, u"aëb"), 0);  // four bytes and the terminator
  WCHAR wide[3];
  EXPECT_EQ(WidenCopy(wide, "ab"), 1);
  EXPECT_EQ(WidenCopy(wide, "abc"), 0);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(WidenCopy(wide, "\xC3\xAB\xC3\xAB"), 1) << "two units from four bytes";
}

TEST(TextTest, FindCharAndTruncate) {
  EXPECT_EQ(FindChar("/a/b/", '/'), 0);
  EXPECT_EQ(FindLastChar("/a/b/", '/'), 4);
  EXPECT_EQ(FindChar("abc", '/'), -1);
  EXPECT_EQ(FindLastChar("", '/'), -1);
  EXPECT_EQ(FindChar("abc", '\0'), -1);
  char s[] = "abcdef";
  TruncateAt(s, 6);
  EXPECT_STREQ(s, "abcdef");
  TruncateAt(s, 3);
  EXPECT_STREQ(s, "abc");
  TruncateAt(s, 0);
  EXPECT_STREQ(s, "");
}

}  // namespace
