// Kernel services: sleep, local time, a steady clock, the module's path, zero-filled memory.
// Sleep, GetLocalTime and SteadyMilliseconds all go through one replaceable clock, so that
// tests can run a five-minute wait on virtual time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/types.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::int64_t SteadyMilliseconds() = 0;
  virtual SYSTEMTIME LocalTime() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
};

// The system's clocks and a real sleep.
class RealClock : public Clock {
 public:
  std::int64_t SteadyMilliseconds() override;
  SYSTEMTIME LocalTime() override;
  void Sleep(DWORD milliseconds) override;
};

// Time that moves only when someone sleeps: Sleep(10) advances it by 10 ms and returns at once.
// The local time starts at the given date and time and moves with it. Safe from any thread.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(const SYSTEMTIME& start = {2009, 3, 4, 5, 14, 7, 9, 0});
  std::int64_t SteadyMilliseconds() override;
  SYSTEMTIME LocalTime() override;
  void Sleep(DWORD milliseconds) override;
  void Advance(std::int64_t milliseconds);
  // Every later Sleep lasts that much longer than asked, as sleeps on a busy machine do.
  void Oversleep(DWORD milliseconds);
  // Called after every Sleep with the new virtual time, on the sleeping thread; lets a test
  // act at a chosen moment of a wait. Set it before the threads that sleep start.
  void OnSleep(std::function<void(std::int64_t now)> hook);

 private:
  std::atomic<std::int64_t> now_{0};
  std::atomic<DWORD> oversleep_{0};
  std::time_t startSeconds_;
  int startMilliseconds_;
  std::function<void(std::int64_t)> hook_;
};

// Replaces the clock for the whole process; nullptr restores the real one. The clock must
// outlive every thread that uses it.
void SetClock(Clock* clock);
Clock& CurrentClock();

void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
std::int64_t SteadyMilliseconds();

// The running executable's full path (the resolved /proc/self/exe) as UTF-16, cut to
// size - 1 units and terminated. Returns the units copied, or size when the path was cut,
// or 0 on failure. Only the program's own module (nullptr) is known.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);
// Makes GetModuleFileNameW report this path instead; std::nullopt restores the real one.
void SetModuleFileNameOverride(std::optional<std::u16string> path);
