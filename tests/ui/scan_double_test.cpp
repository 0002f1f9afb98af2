// ScanDouble against what "%lf" gives for the same text.
#include "ui/scan_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(ScanDoubleTest, ConvertsAsScanfDoes) {
  const std::u16string zeros(400, u'0');
  const struct {
    std::u16string text;
    int converted;
    double value;
  } cases[] = {
      {u"45.4642", 1, 45.4642},
      {u" \t-9.19xyz", 1, -9.19},
      {u"+.5E+2", 1, 50},
      {u"1e", 1, 1},
      {u"1e+", 1, 1},
      {u"2.5e-3junk", 1, 0.0025},
      {u"-", 0, 0},
      {u".", 0, 0},
      {u"e5", 0, 0},
      {u"", 0, 0},
      {u"1e400", 1, HUGE_VAL},
      {u"-1e400", 1, -HUGE_VAL},
      {u"1e-400", 1, 0},
      {u"1e-310", 1, 1e-310},  // a subnormal number is in range
      // Out of range by their digits, whatever the sign of the exponent.
      {u"1" + zeros, 1, HUGE_VAL},
      {u"1" + zeros + u"e-2", 1, HUGE_VAL},
      {u"0." + zeros + u"1", 1, 0},
      {u"0." + zeros + u"1e+5", 1, 0},
      {u"-0." + zeros + u"1e2", 1, -0.0},
  };
  for (const auto& c : cases) {
    double value = 7;
    EXPECT_EQ(ScanDouble(c.text.c_str(), &value), c.converted) << c.text.size();
    if (c.converted == 0) {
      EXPECT_EQ(value, 7) << "left as it was";
      continue;
    }
    EXPECT_EQ(value, c.value) << c.text.size();
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text.size();
  }
}

}  // namespace
