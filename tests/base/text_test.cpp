/*
 * Checks the conversions between UTF-16 and UTF-8 into fixed arrays, whose size must also hold the
 * terminator, and the helpers that search and cut narrow text.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextTest, NarrowAndWidenRoundTripNonAscii) {
  // The last text lies outside the basic plane: a surrogate pair in UTF-16, four bytes in UTF-8.
  const std::u16string texts[] = {u"", u"gps_data.txt", u"/home/zoë/Trąckś/€", u"\U0001F6B2"};
  for (const std::u16string& text : texts) {
    char narrow[kTextSize] = {};
    ASSERT_TRUE(NarrowCopy(narrow, text.c_str()));
    WCHAR wide[kTextSize] = {};
    ASSERT_TRUE(WidenCopy(wide, narrow));
    EXPECT_EQ(std::u16string(wide), text);
  }
  char narrow[kTextSize] = {};
  NarrowCopy(narrow, u"zoë");
  EXPECT_STREQ(narrow, "zo\xC3\xAB") << "narrow text is UTF-8";
}

TEST(TextTest, TextThatDoesNotFitIsRefused) {
  char small[4];
  std::memset(small, 'x', sizeof small);
  EXPECT_TRUE(NarrowCopy(small, u"abc"));
  EXPECT_STREQ(small, "abc");
  // A refusal must also empty the buffer, so the "abc" of the call before may not survive.
  EXPECT_FALSE(NarrowCopy(small, u"abcd"));
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(NarrowCopy(small, u"aë"));    // three bytes
  EXPECT_FALSE(NarrowCopy(small, u"aëb"));  // four bytes and the terminator
  WCHAR wide[3];
  EXPECT_TRUE(WidenCopy(wide, "ab"));
  EXPECT_FALSE(WidenCopy(wide, "abc"));
  EXPECT_EQ(wide[0], 0);
  EXPECT_TRUE(WidenCopy(wide, "\xC3\xAB\xC3\xAB")) << "two units from four bytes";
}

TEST(TextTest, FindCharAndTruncate) {
  EXPECT_EQ(FindChar("/a/b/", '/'), 0);
  EXPECT_EQ(FindLastChar("/a/b/", '/'), 4);
  EXPECT_EQ(FindChar("abc", '/'), -1);
  EXPECT_EQ(FindLastChar("", '/'), -1);
  // The terminator does not count as part of the searched text.
  EXPECT_EQ(FindChar("abc", '\0'), -1);
  char s[] = "abcdef";
  // Cutting at the length itself is allowed and changes nothing.
  TruncateAt(s, 6);
  EXPECT_STREQ(s, "abcdef");
  TruncateAt(s, 3);
  EXPECT_STREQ(s, "abc");
  TruncateAt(s, 0);
  EXPECT_STREQ(s, "");
}

}  // namespace
