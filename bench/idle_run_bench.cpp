// What a tracking run with a 5-minute interval costs while it waits between polls: the real
// main dialog, headless, and the real worker, with a receiver named by LODRIN_GPS. For SECONDS
// of real time after the run has settled it counts each thread's wake-ups (the voluntary and
// involuntary context switches of /proc/self/task/*/status) and processor time (schedstat),
// then times
// the Stop. With RECEIVER "endless-line" the receiver is gpsd on a loopback port served by a
// fake that sends the start of a line and never its end.
// Usage: idle-run-bench RECEIVER [SECONDS]    (RECEIVER: a LODRIN_GPS value, or endless-line)
// Prints one line: "receiver NAME wakeups-per-minute ALL cpu-percent P stop-ms S threads ..."
#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/process_state.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/kernel.h"
#include "platform/unique_fd.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "support/loopback_port.h"
#include "ui/main_dialog.h"
#include "ui/run_dialog.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(3);  // the first poll and the receiver's start

struct ThreadUse {
  std::string name;
  long long switches = 0;  // voluntary + involuntary
  double cpuSeconds = 0;   // time on a processor
};

// Every thread of this process, by id.
std::map<int, ThreadUse> Threads() {
  std::map<int, ThreadUse> threads;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return threads;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    ThreadUse use;
    std::ifstream status(dir + "/status");
    std::string line;
    while (std::getline(status, line)) {
      std::istringstream words(line);
      std::string key;
      long long value = 0;
      words >> key;
      if (key == "Name:") {
        words >> use.name;
      } else if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
        words >> value;
        use.switches += value;
      }
    }
    // The scheduler's own account, in nanoseconds: finer than utime and stime's ticks.
    std::ifstream schedstat(dir + "/schedstat");
    long long nanoseconds = 0;
    if (schedstat >> nanoseconds) use.cpuSeconds = static_cast<double>(nanoseconds) / 1e9;
    threads[std::atoi(entry->d_name)] = use;
  }
  closedir(tasks);
  return threads;
}

// The program's own threads are named but for the worker.
std::string Label(const ThreadUse& use) {
  return use.name == "idle-run-bench" ? "worker" : use.name;
}

// A gpsd that sends the start of a report and never its end, on a loopback port; the thread
// that serves it is named "fake-gpsd" and left out of the counts.
class EndlessLineGpsd {
 public:
  EndlessLineGpsd() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    port_ = BindLoopback(listener_.get(), 4);
    if (port_ == 0) return;
    thread_ = std::thread([this] { Serve(); });
    thread_.detach();  // blocks in accept and recv until the process ends
  }
  std::string Config() const { return "gpsd:127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    NameCurrentThread("fake-gpsd");
    for (;;) {
      const int client = accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      const std::string start =
          "{\"class\":\"TPV\",\"device\":\"/dev/fake\",\"mode\":3,\"lat\":45.";
      send(client, start.data(), start.size(), MSG_NOSIGNAL);
      // The connection stays open (the probe's closes itself); what the receiver sends is
      // read and dropped.
      std::thread([client] {
        char buffer[512];
        while (recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        close(client);
      }).detach();
    }
  }

  UniqueFd listener_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: idle-run-bench RECEIVER [SECONDS]\n");
    return 2;
  }
  const std::string receiver = argv[1];
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  std::unique_ptr<EndlessLineGpsd> fake;
  if (receiver == "endless-line") {
    fake = std::make_unique<EndlessLineGpsd>();
    setenv("LODRIN_GPS", fake->Config().c_str(), 1);
  } else {
    setenv("LODRIN_GPS", receiver.c_str(), 1);
  }
  InstallProgramResources();
  ProgramState state;  // as start-up makes it
  state.appInstance = GetModuleHandleW(nullptr);
  int result = 1;
  SetDialogDriver([&](HWND dialog, int templateId) {
    if (templateId != IDD_MAIN) return;
    ChooseComboItem(dialog, IDC_INTERVAL, 14);  // "5 min"
    ClickButton(dialog, IDC_START);
    std::this_thread::sleep_for(kSettle);
    const auto before = Threads();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = Threads();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto stopping = std::chrono::steady_clock::now();
    ClickButton(dialog, IDC_STOP);  // returns once the worker has ended
    const double stopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopping)
            .count();
    PressMenuCommand(dialog, IDM_QUIT);

    std::map<std::string, double> wakeups;
    double all = 0, cpu = 0;
    for (const auto& [tid, use] : after) {
      // The fake is the bench's, and so is the main thread here: it sleeps in the dialog's
      // driver and wakes once, to end the measurement.
      if (use.name == "fake-gpsd" || tid == getpid()) continue;
      const auto then = before.find(tid);
      const ThreadUse was = then == before.end() ? ThreadUse{} : then->second;
      const double perMinute = static_cast<double>(use.switches - was.switches) * 60 / wall;
      wakeups[Label(use)] += perMinute;
      all += perMinute;
      cpu += use.cpuSeconds - was.cpuSeconds;
    }
    std::printf("receiver %s wakeups-per-minute %.1f cpu-percent %.3f stop-ms %.3f threads",
                receiver.c_str(), all, 100 * cpu / wall, stopMs);
    for (const auto& [name, perMinute] : wakeups) std::printf(" %s=%.1f", name.c_str(), perMinute);
    std::printf("\n");
    result = 0;
  });
  RunDialog(state.appInstance, IDD_MAIN, MainDialogProc, reinterpret_cast<LPARAM>(&state));
  return result;
}
