// Whole records compared field by field: a failure names the field that differs, and an
// empty number (NaN) is expected as such.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

// Numbers computed from their digits: equal to 1e-12, NaN where none is expected.
inline void ExpectField(const char* name, double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << name << " is " << actual << ", expected none";
  } else {
    EXPECT_NEAR(actual, expected, 1e-12) << name;
  }
}

// Anything else compares as it is; a double finds the overload above.
template <class T>
void ExpectField(const char* name, const T& actual, const T& expected) {
  EXPECT_EQ(actual, expected) << name;
}
