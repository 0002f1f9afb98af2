#include "ui/scan_double.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

bool IsSpace(WCHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(WCHAR c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of a number of digits, a full stop and an
// exponent ("0.00012e-3" gives -7). Out of range, that power lies beyond 300 either way: its
// sign tells too large from too small, which the exponent's sign alone does not ("1000...e-2"
// of 400 digits is too large, "0.000...1" of 400 zeros too small). The exponent is capped
// where it can no longer change that sign.
long long LeadingPower(std::string_view number) {
  const std::size_t e = number.find('e');
  const std::string_view mantissa = number.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;  // zero, which is never out of range
  long long power = first < point ? static_cast<long long>(point - first) - 1
                                  : -static_cast<long long>(first - point);
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    long long exponent = 0;
    for (const char d : digits) exponent = std::min(exponent * 10 + (d - '0'), 1'000'000'000LL);
    power += negative ? -exponent : exponent;
  }
  return power;
}

}  // namespace

bool ScanDouble(const WCHAR* text, double* value, const WCHAR** end) {
  const WCHAR* p = text;
  while (IsSpace(*p)) ++p;
  std::string number;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int digits = 0;
  for (; IsDigit(*p); ++p, ++digits) number += static_cast<char>(*p);
  if (*p == '.') {
    number += '.';
    for (++p; IsDigit(*p); ++p, ++digits) number += static_cast<char>(*p);
  }
  if (digits == 0) return false;
  // An exponent counts only with digits; "1e" is the number 1 followed by other text.
  if (*p == 'e' || *p == 'E') {
    const WCHAR* e = p + 1;
    std::string exponent = "e";
    if (*e == '+' || *e == '-') exponent += static_cast<char>(*e++);
    if (IsDigit(*e)) {
      for (; IsDigit(*e); ++e) exponent += static_cast<char>(*e);
      number += exponent;
      p = e;
    }
  }
  double parsed = 0;
  const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  (void)last;
  // Out of range, as strtod does it: infinity for too large, zero for too small.
  if (error == std::errc::result_out_of_range) parsed = LeadingPower(number) > 0 ? HUGE_VAL : 0.0;
  *value = negative ? -parsed : parsed;
  if (end != nullptr) *end = p;
  return true;
}
