// Numbers written into text as printf writes them, without printf: for output of millions
// of lines, where vfprintf would cost more than the work that finds the numbers.
#pragma once

#include <string>

// Appends value as "%.*f" with decimals from 0 to 6 writes it, byte for byte: the exact
// binary value rounded, a tie to even. Values that the fast arithmetic cannot hold exactly
// (huge, negative, not finite) go through snprintf.
void AppendFixed(std::string& out, double value, int decimals);

// Appends value as "%lld" writes it.
void AppendInteger(std::string& out, long long value);
