/*
 * Writes the clock's local time at fixed width, zero-padded: 5 March 2009, 14:07:09 gives
 * "05/03/2009 14.07.09".
 */
#include "base/timestamp.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel.h"

void FormatLocalTimestamp(char (&buf)[kTextSize]) {
  std::memset(buf, 0, sizeof buf);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d.%02d.%02d", now.wDay, now.wMonth, now.wYear,
                now.wHour, now.wMinute, now.wSecond);
}
