/*
 * Routes waits, local time and steady time through one process-wide clock pointer, which starts at
 * the real clock and can be swapped at run time. The real clock asks the system; the virtual one
 * derives both its steady and its local time from a single millisecond counter. A virtual wait
 * either adds its whole timeout to that counter at once or, when held, registers an event of its
 * own and blocks until the counter is advanced far enough. Apart from the clocks, the module path
 * comes from /proc/self/exe unless an override is stored under its own lock.
 */
#include "platform/kernel.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/wide_text.h"

namespace {

// std::tm counts years from 1900 and months from 0, so tm_year 109 and tm_mon 2 become 2009 and 3.
SYSTEMTIME FromTm(const std::tm& tm, int milliseconds) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<WORD>(milliseconds);
  return st;
}

RealClock realClock;
std::atomic<Clock*> currentClock{&realClock};

std::mutex moduleLock;
std::optional<std::u16string> modulePathOverride;

std::u16string ResolvedExecutablePath() {
  {
    std::lock_guard lock(moduleLock);
    if (modulePathOverride) return *modulePathOverride;
  }
  std::string path(256, '\0');
  for (;;) {
    // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
    // may be incomplete: 256 bytes read into 256 means another try with 512.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return Utf8ToUtf16(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::int64_t RealClock::SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SYSTEMTIME RealClock::LocalTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return FromTm(tm, static_cast<int>(ts.tv_nsec / 1000000));
}

bool RealClock::WaitForEvent(const Event& event, DWORD milliseconds) {
  return event.WaitFor(std::chrono::milliseconds(milliseconds));
}

int RealClock::WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds) {
  return Event::WaitAny(events, std::chrono::milliseconds(milliseconds));
}

// The virtual local time is kept as seconds of a UTC calendar, so no time zone rule moves it.
VirtualClock::VirtualClock(const SYSTEMTIME& start) : startMilliseconds_(start.wMilliseconds) {
  std::tm tm{};
  tm.tm_year = start.wYear - 1900;
  tm.tm_mon = start.wMonth - 1;
  tm.tm_mday = start.wDay;
  tm.tm_hour = start.wHour;
  tm.tm_min = start.wMinute;
  tm.tm_sec = start.wSecond;
  // The start's wDayOfWeek is not used; LocalTime gets the weekday from the date through gmtime_r.
  startSeconds_ = timegm(&tm);
}

std::int64_t VirtualClock::SteadyMilliseconds() { return now_.load(); }

SYSTEMTIME VirtualClock::LocalTime() {
  // With a start at 250 ms and 1800 ms elapsed, the total of 2050 gives 2 whole seconds and 50 ms.
  const std::int64_t total = startMilliseconds_ + now_.load();
  const std::time_t seconds = startSeconds_ + static_cast<std::time_t>(total / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  return FromTm(tm, static_cast<int>(total % 1000));
}

void VirtualClock::Sleep(DWORD milliseconds) {
  // Widened before the addition, so that a large timeout plus the oversleep cannot wrap at 32
  // bits.
  const std::int64_t slept = std::int64_t{milliseconds} + oversleep_.load();
  const std::int64_t now = now_.fetch_add(slept) + slept;
  if (hook_) hook_(now);
}

bool VirtualClock::WaitForEvent(const Event& event, DWORD milliseconds) {
  const Event* const one[] = {&event};
  return WaitForAnyEvent(one, milliseconds) == 0;
}

namespace {
int FirstSet(std::span<const Event* const> events) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i]->IsSet()) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

int VirtualClock::WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds) {
  if (events.size() > Event::kMostWaited) throw std::length_error("WaitForAnyEvent: too many");
  // An event that is already set ends the wait without moving the time.
  if (const int set = FirstSet(events); set >= 0) return set;
  if (!hold_.load()) {
    Sleep(milliseconds);
    // Tested again because the sleep hook, or another thread, may have set an event meanwhile.
    return FirstSet(events);
  }
  const std::int64_t deadline = now_.load() + milliseconds;
  // The events and this wait's own, which Advance sets: one wait on all of them.
  Event advanced;
  std::array<const Event*, Event::kMostWaited + 1> all{};
  std::copy(events.begin(), events.end(), all.begin());
  all[events.size()] = &advanced;
  const std::span<const Event* const> waited(all.data(), events.size() + 1);
  {
    std::lock_guard lock(waitersLock_);
    waiters_.push_back(&advanced);
  }
  waitersChanged_.notify_all();
  int set = -1;
  for (;;) {
    // Reset before the tests, so that an Advance after them still ends the wait below.
    advanced.Reset();
    set = FirstSet(events);
    // The events are tested before the deadline, so one set just as the time runs out still counts
    // as set.
    if (set >= 0 || now_.load() >= deadline) break;
    Event::WaitAny(waited, std::nullopt);
  }
  {
    std::lock_guard lock(waitersLock_);
    // Must happen before this function returns: the list points at a local event, and Advance
    // touches it only under this lock.
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &advanced));
  }
  waitersChanged_.notify_all();
  return set;
}

void VirtualClock::Advance(std::int64_t milliseconds) {
  std::lock_guard lock(waitersLock_);
  // The time moves before the waiters are woken, so each one sees the new time when it tests its
  // deadline.
  now_.fetch_add(milliseconds);
  for (Event* waiter : waiters_) waiter->Set();
}

void VirtualClock::HoldWaits(bool hold) { hold_.store(hold); }

bool VirtualClock::WaitForWaiters(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(waitersLock_);
  return waitersChanged_.wait_for(lock, timeout,
                                  [&] { return static_cast<int>(waiters_.size()) >= count; });
}

void VirtualClock::Oversleep(DWORD milliseconds) { oversleep_.store(milliseconds); }

void VirtualClock::OnSleep(std::function<void(std::int64_t)> hook) { hook_ = std::move(hook); }

void SetClock(Clock* clock) { currentClock.store(clock ? clock : &realClock); }
Clock& CurrentClock() { return *currentClock.load(); }

bool WaitForEvent(const Event& event, DWORD milliseconds) {
  return CurrentClock().WaitForEvent(event, milliseconds);
}
int WaitForAnyEvent(std::span<const Event* const> events, DWORD milliseconds) {
  return CurrentClock().WaitForAnyEvent(events, milliseconds);
}
void GetLocalTime(SYSTEMTIME* time) { *time = CurrentClock().LocalTime(); }
std::int64_t SteadyMilliseconds() { return CurrentClock().SteadyMilliseconds(); }

DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) {
  if (module != nullptr || buffer == nullptr || size == 0) return 0;
  const std::u16string path = ResolvedExecutablePath();
  if (path.empty()) return 0;
  // Equality counts as cut, since the terminator needs a unit: with size 10, a path of 10 units
  // yields 9 and returns 10, while one of 9 fits and returns 9.
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    return size;
  }
  std::memcpy(buffer, path.data(), path.size() * sizeof(WCHAR));
  buffer[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

void SetModuleFileNameOverride(std::optional<std::u16string> path) {
  std::lock_guard lock(moduleLock);
  modulePathOverride = std::move(path);
}

void NameCurrentThread(const char* name) { pthread_setname_np(pthread_self(), name); }
