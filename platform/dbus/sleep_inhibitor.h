// An inhibitor against suspend, held for as long as the object lives: so that a phone which
// turns its screen off goes on logging. The desktop portal's when the session bus offers one
// (sandboxed or not, that is what desktops and phone shells show and honour), else logind's.
#pragma once

#include <string>

#include "platform/dbus/bus_handles.h"
#include "platform/event.h"
#include "platform/unique_fd.h"

class SleepInhibitor {
 public:
  enum class Source { None, Portal, Logind };

  SleepInhibitor() = default;
  // Asks the portal (org.freedesktop.portal.Inhibit, suspend only), then logind ("sleep",
  // "block"): the screen may still go dark. Each call is bounded by kBusCallTimeout and ends at
  // once when `stop` is set. Empty when neither gave one; `why` then says what each answered.
  static SleepInhibitor Take(const char* reason, const Event& stop, std::string* why);

  ~SleepInhibitor() { Release(); }
  SleepInhibitor(SleepInhibitor&& other) noexcept;
  SleepInhibitor& operator=(SleepInhibitor&& other) noexcept;
  SleepInhibitor(const SleepInhibitor&) = delete;
  SleepInhibitor& operator=(const SleepInhibitor&) = delete;

  // Lets the system sleep again; nothing when none is held. Does not wait for the service.
  void Release();
  Source source() const;
  explicit operator bool() const { return source() != Source::None; }

 private:
  // The portal ends an inhibition when its request is closed, and when the connection that
  // asked for it goes: the connection is kept while it is held.
  BusHandle portalBus_;
  std::string portalRequest_;
  // logind's inhibition lasts until the last copy of this descriptor is closed (a kill
  // closes it too).
  UniqueFd logindFd_;
};
