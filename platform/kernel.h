// Kernel services: timed waits on an event, local time, a steady clock, the module's path,
// thread names. WaitForEvent, GetLocalTime and SteadyMilliseconds all go through one
// replaceable clock, so that tests can run a five-minute wait on virtual time. There is no
// plain sleep: a thread that waits waits for an event, so that a stop ends the wait at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/event.h"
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
  // Until the event is set (true) or the milliseconds have passed (false), in one wait.
  virtual bool WaitForEvent(const Event& event, DWORD milliseconds) = 0;
  // Until one of the events is set (the index of the first that is) or the milliseconds have
  // passed (-1), in one wait; at most Event::kMostWaited events.
  virtual int WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds) = 0;
};

// The system's clocks and a real wait.
class RealClock : public Clock {
 public:
  std::int64_t SteadyMilliseconds() override;
  SYSTEMTIME LocalTime() override;
  bool WaitForEvent(const Event& event, DWORD milliseconds) override;
  int WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds) override;
};

// Time that moves only when someone sleeps: Sleep(10) advances it by 10 ms and returns at once,
// and so does a wait on an event that is not set. With HoldWaits(true) a wait blocks instead
// until Advance brings the time to its deadline or the event is set, so that a test can act in
// the middle of a wait. The local time starts at the given date and time and moves with it.
// Safe from any thread.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(const SYSTEMTIME& start = {2009, 3, 4, 5, 14, 7, 9, 0});
  std::int64_t SteadyMilliseconds() override;
  SYSTEMTIME LocalTime() override;
  // Moves the time on by that much (and the oversleep), at once.
  void Sleep(DWORD milliseconds);
  bool WaitForEvent(const Event& event, DWORD milliseconds) override;
  int WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds) override;
  void Advance(std::int64_t milliseconds);
  void HoldWaits(bool hold);
  // Until as many threads wait in WaitForEvent or WaitForAnyEvent (held) as asked, or the real
  // timeout passes.
  bool WaitForWaiters(int count, std::chrono::milliseconds timeout);
  // Every later Sleep lasts that much longer than asked, as sleeps on a busy machine do.
  void Oversleep(DWORD milliseconds);
  // Called after every Sleep and every wait that advanced the time, with the new virtual
  // time, on the sleeping thread; lets a test act at a chosen moment of a wait. Set it before
  // the threads that sleep start.
  void OnSleep(std::function<void(std::int64_t now)> hook);

 private:
  std::atomic<std::int64_t> now_{0};
  std::atomic<DWORD> oversleep_{0};
  std::time_t startSeconds_;
  int startMilliseconds_;
  std::function<void(std::int64_t)> hook_;
  std::atomic<bool> hold_{false};
  std::mutex waitersLock_;
  std::condition_variable waitersChanged_;
  // The held waits, each woken by its own event, which Advance sets.
  std::vector<Event*> waiters_;
};

// Replaces the clock for the whole process; nullptr restores the real one. The clock must
// outlive every thread that uses it.
void SetClock(Clock* clock);
Clock& CurrentClock();

bool WaitForEvent(const Event& event, DWORD milliseconds);
int WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
std::int64_t SteadyMilliseconds();

// The running executable's full path (the resolved /proc/self/exe) as UTF-16, cut to
// size - 1 units and terminated. Returns the units copied, or size when the path was cut,
// or 0 on failure. Only the program's own module (nullptr) is known.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);
// Makes GetModuleFileNameW report this path instead; std::nullopt restores the real one.
void SetModuleFileNameOverride(std::optional<std::u16string> path);

// Names the calling thread as ps, top -H and /proc/PID/task/TID/comm show it (15 bytes at most).
void NameCurrentThread(const char* name);
