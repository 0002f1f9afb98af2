#include "ui/scan_double.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsSpace(WCHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(WCHAR c) { return c >= '0' && c <= '9'; }

}  // namespace

int ScanDouble(const WCHAR* text, double* value) {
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
  if (digits == 0) return 0;
  // An exponent counts only with digits; "1e" is the number 1 followed by other text.
  if (*p == 'e' || *p == 'E') {
    const WCHAR* e = p + 1;
    std::string exponent = "e";
    if (*e == '+' || *e == '-') exponent += static_cast<char>(*e++);
    if (IsDigit(*e)) {
      for (; IsDigit(*e); ++e) exponent += static_cast<char>(*e);
      number += exponent;
    }
  }
  double parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  (void)end;
  // Out of range, as strtod does it: infinity for too large, zero for too small.
  if (error == std::errc::result_out_of_range) {
    const bool large =
        number.find('e') == std::string::npos || number.find("e-") == std::string::npos;
    parsed = large ? HUGE_VAL : 0.0;
  }
  *value = negative ? -parsed : parsed;
  return 1;
}
