// A D-Bus daemon of the test's own, on a socket in a private folder, that lets anyone own any
// name: stand-in services (GeoClue, the portal, logind) register there. Pointing the system or
// session bus address at it lets the program meet them instead of the machine's own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

class PrivateBus {
 public:
  PrivateBus() {
    const std::string config = dir_.File("bus.conf");
    std::ofstream(config) << "<busconfig><type>session</type>"
                          << "<listen>unix:path=" << dir_.File("bus") << "</listen>"
                          << "<auth>EXTERNAL</auth>"
                          << "<policy context=\"default\"><allow send_destination=\"*\"/>"
                          << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                          << "</busconfig>\n";
    const std::string configArgument = "--config-file=" + config;  // no allocation after fork
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // A test that crashes or is killed takes its bus with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      if (out[1] == 3) {
        fcntl(3, F_SETFD, 0);
      } else {
        dup2(out[1], 3);
      }
      execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=3",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // The daemon prints its address once it listens: reading it is the wait for readiness.
    char buffer[512];
    std::string line;
    ssize_t got = 0;
    while (line.find('\n') == std::string::npos &&
           (got = read(out[0], buffer, sizeof buffer)) > 0) {
      line.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    if (line.find('\n') == std::string::npos) {
      Stop();
      throw std::runtime_error("dbus-daemon did not start");
    }
    address_ = line.substr(0, line.find('\n'));
  }
  ~PrivateBus() { Stop(); }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }

  // Ends the daemon now, as a restart of the system's D-Bus does; every connection drops.
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
};
