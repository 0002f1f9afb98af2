/*
 * Holds AppendFixed and AppendInteger to the text snprintf gives for the same number. Doubles go
 * through ExpectAsPrintf, which compares the two at 0 to 6 decimals; the tests differ in where
 * their values come from: picked by hand, computed around rounding ties, or generated.
 */
#include "base/fixed_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

// DBL_MAX has 309 digits before the point; with a sign, the point and the 20 decimals of the
// failure message that makes 331 characters, which fit.
std::string ByPrintf(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Dropping the first character exposes an overwrite: "12" in place of "x12" would come back as
// "2".
std::string Fixed(double value, int decimals) {
  std::string out = "x";  // appended to, not replaced
  AppendFixed(out, value, decimals);
  return out.substr(1);
}

void ExpectAsPrintf(double value) {
  // ASSERT_EQ leaves only this helper, so a value stops at its first mismatch while the caller's
  // loop goes on to the next. Comparing text lets NaN and the sign of -0.0 be checked too.
  for (int decimals = 0; decimals <= 6; ++decimals) {
    ASSERT_EQ(Fixed(value, decimals), ByPrintf(value, decimals))
        << "value " << ByPrintf(value, 20) << " with " << decimals << " decimals";
  }
}

TEST(AppendFixedTest, TiesHalvesAndLimitsAsPrintf) {
  // Exact ties go to the even digit, so 0.5 and 2.5 give "0" and "2" at no decimals; 0.0005 has no
  // exact double and rounds by the value really stored. From 4503599627370496 (2^52) up, doubles
  // have no fraction left.
  const double cases[] = {0,
                          -0.0,
                          0.5,
                          1.5,
                          2.5,
                          3.5,
                          1e-300,
                          DBL_MIN,
                          5e-324,
                          0.0005,
                          0.0015,
                          0.0025,
                          0.0625,
                          0.1875,
                          1.0005,
                          2.0005,
                          0.125,
                          0.375,
                          12.5,
                          1234.5625,
                          999.9995,
                          999.5,
                          9.9999999,
                          0.49999999999999994,
                          0.5000000000000001,
                          1e6,
                          123456.7890005,
                          4503599627370496.0,
                          4503599627370497.0,
                          1125899906842623.5,
                          1125899906842624.5,
                          1e15,
                          1e16,
                          1e17,
                          1e22,
                          1e300,
                          DBL_MAX,
                          static_cast<double>(INT_MAX),
                          static_cast<double>(LLONG_MAX),
                          -0.5,
                          -1.5,
                          -2.5,
                          -0.0005,
                          -123.4565,
                          -1e20,
                          INFINITY,
                          -INFINITY,
                          NAN};
  for (const double value : cases) ExpectAsPrintf(value);
}

TEST(AppendFixedTest, NeighboursOfTiesAsPrintf) {
  // Exact halves at every scale, and the doubles on either side of them.
  for (int decimals = 0; decimals <= 6; ++decimals) {
    for (std::int64_t n = 0; n < 2000; ++n) {
      // The division rounds, so some of these only come close to a tie: n = 0 at one decimal gives
      // 0.05, which no double holds exactly. The ldexp values below are exact, as 3/4 for n = 1 at
      // one decimal.
      const double tie = (static_cast<double>(n) + 0.5) / std::pow(10.0, decimals);
      for (const double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) {
        ExpectAsPrintf(v);
      }
      // (2n + 1) / 2^(decimals + 1) is a tie exactly at that many decimals: to even.
      ExpectAsPrintf(std::ldexp(static_cast<double>(2 * n + 1), -(decimals + 1)));
    }
  }
}

TEST(AppendFixedTest, GeneratedValuesAsPrintf) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 random(20270101);
  // Drawing the exponent, not the value, spreads the numbers evenly over the magnitudes.
  std::uniform_real_distribution<double> exponent(-12, 17);
  for (int i = 0; i < 5000; ++i) {
    ExpectAsPrintf(std::pow(10.0, exponent(random)));
    // Numbers of a few decimals, as a log's figures are, near their roundings.
    const double km = static_cast<double>(random() % 100000000) / 1000;
    ExpectAsPrintf(km);
    // Half a thousandth more puts the value beside a tie at three decimals.
    ExpectAsPrintf(km + 0.0005);
    // Any bit pattern, not-a-numbers and infinities among them.
    std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    ExpectAsPrintf(any);
  }
}

TEST(AppendIntegerTest, AsPrintf) {
  // LLONG_MIN has no positive counterpart in long long, so negating it before taking the digits
  // would overflow.
  for (const long long v : {0LL, 7LL, -7LL, 1000000LL, LLONG_MAX, LLONG_MIN}) {
    std::string out;
    AppendInteger(out, v);
    char text[32];
    std::snprintf(text, sizeof text, "%lld", v);
    EXPECT_EQ(out, text);
  }
}

}  // namespace
