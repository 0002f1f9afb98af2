// printf-style formatting into a std::string, never cut and never overflowing.
#pragma once

#include <cstdarg>
#include <string>

std::string NarrowFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A printf format, so that a caller handing its own format on is not warned about it.
std::string NarrowFormatArgs(const char* format, va_list args)
    __attribute__((format(printf, 1, 0)));
