// The real GeoClue daemon on a test's private system bus, with only its network NMEA source,
// read from a Unix socket that the test serves, and Lodrin allowed in its configuration (so
// its agent, the demo one, is never asked). The configuration is bind-mounted over
// /etc/geoclue/geoclue.conf in a mount namespace of the daemon's own: it needs root. Bounded in
// time; nothing of it outlives the object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/unique_fd.h"
#include "support/temp_dir.h"

class GeoclueDaemon {
 public:
  static constexpr char kProgram[] = "/usr/libexec/geoclue";
  static constexpr char kAgent[] = "/usr/libexec/geoclue-2.0/demos/agent";

  // Why the daemon cannot run here (not root, not installed, no mount namespace), or "".
  static std::string WhyNot();

  // Listens on the NMEA socket, starts the daemon, waits until it is on the bus, and starts
  // the agent; ok() says whether all that came.
  explicit GeoclueDaemon(const std::string& busAddress);
  ~GeoclueDaemon();
  GeoclueDaemon(const GeoclueDaemon&) = delete;
  GeoclueDaemon& operator=(const GeoclueDaemon&) = delete;

  bool ok() const { return ready_; }
  // Waits for the daemon to connect to the NMEA socket, which it does once a client starts.
  bool AcceptNmeaReader(std::chrono::milliseconds timeout);
  // Writes lines (each ended with CR LF) to the daemon's NMEA source.
  bool Write(const std::string& lines);
  // The daemon's output, for failure messages.
  std::string Log() const;

 private:
  TempDir dir_;
  UniqueFd listener_, reader_;
  pid_t daemon_ = -1, agent_ = -1;
  bool ready_ = false;
};
