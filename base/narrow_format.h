// printf-style formatting into a std::string, never cut and never overflowing.
#pragma once

#include <cstdarg>
#include <string>

std::string NarrowFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string NarrowFormatArgs(const char* format, va_list args);
