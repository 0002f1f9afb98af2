// Qt ends the process with a fatal message, and SIGABRT, when no platform plugin can start:
// no display to reach. While the application is made, Qt's messages are held back; a fatal
// one becomes one line of the program's own and exit status 1, and the others are passed on
// once the application stands.
#pragma once

#include <QtGlobal>
#include <string>

class PlatformStartGuard {
 public:
  PlatformStartGuard();
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

 private:
  QtMessageHandler previous_;
};

// The line for a platform that could not start, from what the environment names.
std::string NoDisplayReason();
