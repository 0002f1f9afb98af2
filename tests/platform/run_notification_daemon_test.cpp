// The run's notification through a real notification daemon from Debian (dunst), on an Xvfb
// display and a private session bus: shown while the object lives, replaced in place, gone
// when it goes. Skipped when Xvfb or dunst is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dbus/bus_handles.h"
#include "platform/dbus/run_notification.h"
#include "platform/event.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// A program of the test's own, ended with the test (or with the test program, should it die).
class Child {
 public:
  Child(std::vector<std::string> argv, const std::vector<std::string>& variables, int keepFd = -1) {
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      for (const std::string& v : variables) putenv(const_cast<char*>(v.c_str()));
      if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t pid_ = -1;
};

// The display Xvfb chose, read from its -displayfd; empty when it did not start.
std::string ReadDisplay(int fd) {
  std::string display;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') display += c;
  return display.empty() ? "" : ":" + display;
}

// Until `done` holds, asking the bus again whenever something comes in on it (and at least
// every tenth of a second, for what it sends no signal for); false after the patience.
template <typename Done>
bool WaitOnBus(sd_bus* bus, const Done& done) {
  const auto limit = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    if (sd_bus_process(bus, nullptr) > 0) continue;
    sd_bus_wait(bus, 100000);
  }
  return true;
}

std::uint32_t Displayed(sd_bus* bus) {
  std::uint32_t count = 0;
  BusError error;
  if (sd_bus_get_property_trivial(bus, "org.freedesktop.Notifications",
                                  "/org/freedesktop/Notifications", "org.dunstproject.cmd0",
                                  "displayedLength", error.get(), 'u', &count) < 0) {
    return UINT32_MAX;
  }
  return count;
}

TEST(RunNotificationDaemon, DunstShowsItWhileItLivesAndNotAfter) {
  if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/dunst", X_OK) != 0) {
    GTEST_SKIP() << "no Xvfb or dunst (Debian: xvfb, dunst)";
  }
  PrivateBus session;
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", session.address());
  int display[2];
  ASSERT_EQ(pipe2(display, O_CLOEXEC), 0);
  Child xvfb({"/usr/bin/Xvfb", "-displayfd", std::to_string(display[1]), "-screen", "0",
              "360x720x24", "-nolisten", "tcp"},
             {}, display[1]);
  close(display[1]);
  const std::string name = ReadDisplay(display[0]);
  close(display[0]);
  if (name.empty()) GTEST_SKIP() << "Xvfb did not start";
  TempDir dir;
  WriteFile(dir.File("dunstrc"), "[global]\n");
  Child dunst({"/usr/bin/dunst", "-conf", dir.File("dunstrc")},
              {"DISPLAY=" + name, "DBUS_SESSION_BUS_ADDRESS=" + session.address()});

  sd_bus* raw = nullptr;
  ASSERT_GE(sd_bus_open_user(&raw), 0);
  BusHandle bus(raw);
  ASSERT_TRUE(WaitOnBus(bus.get(), [&] { return Displayed(bus.get()) != UINT32_MAX; }))
      << "dunst did not come on the bus";
  ASSERT_EQ(Displayed(bus.get()), 0u);
  {
    RunNotification notification([] {});
    notification.Show("No fix yet");
    ASSERT_TRUE(WaitOnBus(bus.get(), [&] { return Displayed(bus.get()) == 1; }));
    notification.Show("0.120 Km in 0:01:00");
    notification.Show("0.250 Km in 0:02:00, no fix now");
  }
  // Replaced in place, never a second one beside it: the one close leaves none.
  EXPECT_TRUE(WaitOnBus(bus.get(), [&] { return Displayed(bus.get()) == 0; }))
      << "closed when the run ends";
}

}  // namespace
