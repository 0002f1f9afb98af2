#pragma once

#include <climits>
#include <cmath>

// Truncation toward zero, as a cast would do, but defined for every input: NaN gives 0 and
// values beyond the int range stop at its ends.
inline int SaturatingIntCast(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}
