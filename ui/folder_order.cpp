#include "ui/folder_order.h"

#include <cstddef>
#include <string_view>

namespace {

// One code point and where the next one starts; a lone surrogate stands for itself.
char32_t CodePointAt(const std::u16string& s, std::size_t& i) {
  const char16_t unit = s[i++];
  if (unit >= 0xD800 && unit <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (s[i++] - 0xDC00);
  }
  return unit;
}

// Lower case for the scripts a folder name is likely to be written in: Latin (with its
// first extension), Greek and Cyrillic. Other letters compare as they are.
char32_t Fold(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs of capital and small letter; their parity flips at the three runs below.
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;  // Ÿ
    return (c % 2 == 1) == oddCapital ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The run of digits from i, without its leading zeros; i moves past the run.
std::u16string_view Number(const std::u16string& s, std::size_t& i) {
  while (i < s.size() && s[i] == u'0' && i + 1 < s.size() && IsDigit(s[i + 1])) ++i;
  const std::size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return std::u16string_view(s).substr(start, i - start);
}

// <0, 0 or >0 by name as people read it: case folded, numbers by value.
int CompareNames(const std::u16string& a, const std::u16string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::u16string_view x = Number(a, i);
      const std::u16string_view y = Number(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int order = x.compare(y); order != 0) return order;
      continue;
    }
    const char32_t x = Fold(CodePointAt(a, i));
    const char32_t y = Fold(CodePointAt(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool IsHidden(const std::u16string& name) { return !name.empty() && name[0] == u'.'; }

}  // namespace

bool FolderSortsBefore(const std::u16string& a, const std::u16string& b) {
  if (IsHidden(a) != IsHidden(b)) return IsHidden(b);
  const int order = CompareNames(a, b);
  return order != 0 ? order < 0 : a < b;
}
