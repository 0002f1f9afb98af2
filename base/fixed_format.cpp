#include "base/fixed_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kMaxDecimals = 6;
constexpr double kScales[kMaxDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// The scaled values below this, and each of them plus a half, are exact doubles.
constexpr double kExactLimit = 4503599627370496.0 / 4;  // 2^50

void AppendByPrintf(std::string& out, double value, int decimals) {
  // DBL_MAX has 309 digits before the point.
  char text[320 + kMaxDecimals];
  const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (n > 0) out.append(text, static_cast<std::size_t>(n) < sizeof text ? n : sizeof text - 1);
}

// The sign of value * scale - n, exact: fma rounds once, and a rounding keeps the sign and
// gives zero only for zero.
int CompareScaled(double value, double scale, double n) {
  const double d = std::fma(value, scale, -n);
  return (d > 0) - (d < 0);
}

}  // namespace

void AppendInteger(std::string& out, long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void AppendFixed(std::string& out, double value, int decimals) {
  if (decimals < 0 || decimals > kMaxDecimals || !(value >= 0) || std::signbit(value)) {
    AppendByPrintf(out, value, decimals);
    return;
  }
  if (value == 0) {  // the figures of a track of one fix
    out += '0';
    if (decimals > 0) out.append(".000000", static_cast<std::size_t>(decimals) + 1);
    return;
  }
  const double scale = kScales[decimals];
  const double scaled = value * scale;
  if (!(scaled < kExactLimit)) {
    AppendByPrintf(out, value, decimals);
    return;
  }
  // The product was rounded: its floor is at most one away from the exact product's.
  double whole = std::floor(scaled);
  if (CompareScaled(value, scale, whole) < 0) whole -= 1;
  if (CompareScaled(value, scale, whole + 1) >= 0) whole += 1;
  const int half = CompareScaled(value, scale, whole + 0.5);
  auto n = static_cast<std::uint64_t>(whole);
  if (half > 0 || (half == 0 && n % 2 == 1)) ++n;
  const auto unit = static_cast<std::uint64_t>(scale);
  AppendInteger(out, static_cast<long long>(n / unit));
  if (decimals == 0) return;
  char fraction[kMaxDecimals + 1];
  fraction[0] = '.';
  std::uint64_t rest = n % unit;
  for (int i = decimals; i > 0; --i, rest /= 10) fraction[i] = static_cast<char>('0' + rest % 10);
  out.append(fraction, static_cast<std::size_t>(decimals) + 1);
}
