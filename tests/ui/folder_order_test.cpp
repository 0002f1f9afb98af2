// The order of the save page's folders: by name as people read it, hidden folders last.
#include "ui/folder_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/wide_text.h"

namespace {

using Names = std::vector<std::u16string>;

std::string Joined(const Names& names) {
  std::string text;
  for (const std::u16string& name : names) text += Utf16ToUtf8(name) + " | ";
  return text;
}

// Each table is in the order the list shows; it is shuffled before it is sorted.
const Names kTables[] = {
    // Case does not part names; a tie goes to the capital, so that the order is total.
    {u"Alpha", u"alpha", u"beta", u"Documents", u"Download", u"music", u"Zeta"},
    // Numbers by value; leading zeros tie on value and then go by their units.
    {u"2", u"10", u"track1", u"track02", u"track2", u"track9", u"track10", u"track100",
     u"track100a", u"track100b"},
    {u"img_3", u"IMG_2023", u"IMG_20231"},
    // Hidden folders after the others, in the same order among themselves.
    {u"Documents", u"zeta", u"..hidden2", u".cache", u".Cargo", u".config", u".local"},
    // Beyond ASCII: case folded (Ü as ü, Σ as σ, Ж as ж), then by code point, so that Latin
    // comes before Greek, Greek before Cyrillic, the CJK and emoji names last.
    {u"Unter", u"Zürich", u"Ünter", u"ünter", u"Łódź", u"łąka", u"Σπίτι", u"σχολή", u"Жизнь",
     u"жук", u"地図", u"🗺 maps"},
    // Numbers that are a zero alone, with its leading zeros and before a letter.
    {u"0", u"00", u"0a", u"1"},
    // The bounds of the folded runs: Ÿ is ÿ, Ň is ň, Ё is ё; × and ÷ are no letters.
    {u"ÿa", u"Ÿb", u"ňa", u"Ňb"},
    {u"×b", u"÷a"},
    {u"ёж", u"Ёлка"},
    // A lone surrogate stands for itself, whatever follows it.
    {std::u16string{char16_t{0xD83D}, u'a'}, u"Ａ"},
};

}  // namespace

TEST(FolderOrderTest, NamesAsAFileChooserSortsThem) {
  std::mt19937 shuffle(29);
  for (const Names& expected : kTables) {
    Names names = expected;
    for (int round = 0; round < 5; ++round) {
      std::shuffle(names.begin(), names.end(), shuffle);
      std::sort(names.begin(), names.end(), FolderSortsBefore);
      EXPECT_EQ(Joined(names), Joined(expected));
    }
  }
}

// A strict weak order: never before itself, never both ways.
TEST(FolderOrderTest, IsAStrictOrder) {
  Names all;
  for (const Names& table : kTables) all.insert(all.end(), table.begin(), table.end());
  for (const std::u16string& a : all) {
    EXPECT_FALSE(FolderSortsBefore(a, a)) << Utf16ToUtf8(a);
    for (const std::u16string& b : all) {
      if (a == b) continue;
      EXPECT_NE(FolderSortsBefore(a, b), FolderSortsBefore(b, a)) << Utf16ToUtf8(a);
    }
  }
}
