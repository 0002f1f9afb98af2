// One gpsfake, with the gpsd it starts, serving an NMEA fixture on a loopback port of its
// own, with TMPDIR and XDG_RUNTIME_DIR in a folder of its own, for a bounded time. Nothing
// of it outlives the object, even when a test fails.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/temp_dir.h"

class GpsFake {
 public:
  struct Options {
    int port = 0;               // 0: a free one
    int lingerSeconds = 3;      // gpsd stays up this long after the log has ended (-W)
    int lifeSeconds = 90;       // gpsfake is killed after this long whatever happens
    const char* cycle = "0.5";  // seconds between sentences (-c)
    bool once = true;           // the log once (-1), or over and over
  };

  // Starts gpsfake and waits until its gpsd accepts connections; ok() says whether it did.
  GpsFake(const std::string& fixture, const Options& options);
  GpsFake(const std::string& fixture) : GpsFake(fixture, Options{}) {}
  ~GpsFake();
  GpsFake(const GpsFake&) = delete;
  GpsFake& operator=(const GpsFake&) = delete;

  bool ok() const { return ready_; }
  int port() const { return port_; }
  // The LODRIN_GPS value that names this gpsd.
  std::string Config() const { return "gpsd:127.0.0.1:" + std::to_string(port_); }
  // Stops gpsd with SIGTERM, as when it is killed, and waits for gpsfake to end (it does when
  // its gpsd dies). SIGTERM to gpsfake itself can hang it once its log has ended.
  bool StopGpsd(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // gpsfake's and gpsd's output, for failure messages.
  std::string Log() const;

 private:
  bool Start(const std::string& fixture, const Options& options);
  void Kill();
  bool WaitUntilListening(std::chrono::milliseconds timeout);
  pid_t FindGpsd() const;
  bool WaitForExit(std::chrono::milliseconds timeout);

  TempDir dir_;
  int port_ = 0;
  pid_t child_ = -1;  // timeout(1) running gpsfake, leader of their process group
  bool ready_ = false;
};

// Reads gpsd's JSON on a connection of its own, to learn what gpsd tells every client (the
// test's own view, beside the receiver under test).
class GpsdWatcher {
 public:
  explicit GpsdWatcher(int port);
  ~GpsdWatcher();
  GpsdWatcher(const GpsdWatcher&) = delete;
  GpsdWatcher& operator=(const GpsdWatcher&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Reads until a message holding the text arrives; false after the timeout.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
  std::string pending_;
};

// A free TCP port on 127.0.0.1, as the kernel hands one out.
int FreeLoopbackPort();
