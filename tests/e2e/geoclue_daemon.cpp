#include "e2e/geoclue_daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/dbus/bus_handles.h"
#include "support/exec_args.h"

namespace {

// The daemon is killed after this long whatever happens.
constexpr char kLifeSeconds[] = "90";
constexpr auto kStartTimeout = std::chrono::seconds(20);

// Only the network NMEA source, on our socket; Lodrin a system component, allowed for all.
// GeoClue answers GetClient only once an agent of the caller's user has registered: its demo
// agent, which never needs to ask, since Lodrin is allowed. With Wi-Fi off GeoClue still asks
// a web service for the address's position: the service's address is a loopback port where
// nothing listens, so that no such position comes, network or not.
std::string Configuration(const std::string& socket) {
  return "[agent]\nwhitelist=geoclue-demo-agent\n"
         "[network-nmea]\nenable=true\nnmea-socket=" +
         socket +
         "\n"
         "[3g]\nenable=false\n[cdma]\nenable=false\n[modem-gps]\nenable=false\n"
         "[wifi]\nenable=false\nurl=http://127.0.0.1:9/\nsubmit-data=false\n"
         "[compass]\nenable=false\n"
         "[org.example.lodrin]\nallowed=true\nsystem=true\nusers=\n";
}

// Until the name has an owner on the bus at address (true) or the timeout passes: a wait on
// the bus for NameOwnerChanged, after a look whether it has one already.
bool WaitForName(const std::string& address, const char* name, std::chrono::milliseconds timeout) {
  sd_bus* raw = nullptr;
  if (sd_bus_new(&raw) < 0) return false;
  const BusHandle bus(raw);
  if (sd_bus_set_address(raw, address.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0 ||
      sd_bus_start(raw) < 0) {
    return false;
  }
  bool owned = false;
  const std::string rule =
      std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
      name + "'";
  sd_bus_slot* slot = nullptr;
  const auto seen = [](sd_bus_message*, void* flag, sd_bus_error*) {
    *static_cast<bool*>(flag) = true;
    return 0;
  };
  if (sd_bus_add_match(raw, &slot, rule.c_str(), seen, &owned) < 0) return false;
  const BusSlotHandle match(slot);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int has = 0;
  if (sd_bus_call_method(raw, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", name) >= 0) {
    sd_bus_message_read(reply, "b", &has);
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (has == 0 && !owned) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int processed = sd_bus_process(raw, nullptr);
    if (processed < 0) return false;
    if (processed == 0 && sd_bus_wait(raw, static_cast<uint64_t>(left.count())) < 0) return false;
  }
  return true;
}

// Starts the program in a process group of its own (so that all of it can be ended), its
// output to the log; the pid, or -1.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& log) {
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) dup2(out, 1), dup2(out, 2);
    setpgid(0, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

std::string GeoclueDaemon::WhyNot() {
  if (geteuid() != 0) return "the GeoClue daemon's configuration can only be set as root";
  if (access(kProgram, X_OK) != 0 || access(kAgent, X_OK) != 0) {
    return "no GeoClue daemon and demo agent (Debian: geoclue-2.0)";
  }
  if (access("/etc/geoclue/geoclue.conf", F_OK) != 0) return "no /etc/geoclue/geoclue.conf";
  const int status = std::system("unshare -m true >/dev/null 2>&1");
  if (status != 0) return "no private mount namespace here (unshare -m)";
  return "";
}

GeoclueDaemon::GeoclueDaemon(const std::string& busAddress) {
  const std::string socketPath = dir_.File("nmea.sock");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  listener_ = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener_.get() < 0 ||
      bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_.get(), 1) != 0) {
    return;
  }
  const std::string config = dir_.File("geoclue.conf");
  std::ofstream(config) << Configuration(socketPath);

  std::vector<std::string> env =
      EnvironmentWith({"DBUS_SYSTEM_BUS_ADDRESS=" + busAddress, "G_MESSAGES_DEBUG=all"});
  daemon_ = Spawn({"/usr/bin/timeout", "-k", "5", kLifeSeconds, "unshare", "-m", "sh", "-c",
                   "mount --bind \"$1\" /etc/geoclue/geoclue.conf && exec \"$2\" --timeout=0", "sh",
                   config, kProgram},
                  env, dir_.File("geoclue.log"));
  if (daemon_ <= 0 || !WaitForName(busAddress, "org.freedesktop.GeoClue2", kStartTimeout)) return;
  agent_ =
      Spawn({"/usr/bin/timeout", "-k", "5", kLifeSeconds, kAgent}, env, dir_.File("agent.log"));
  ready_ = agent_ > 0;
}
GeoclueDaemon::~GeoclueDaemon() {
  reader_.Reset();
  for (const pid_t pid : {agent_, daemon_}) {
    if (pid <= 0) continue;
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

bool GeoclueDaemon::AcceptNmeaReader(std::chrono::milliseconds timeout) {
  pollfd p = {listener_.get(), POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&p, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return false;
  reader_ = UniqueFd(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  return reader_.get() >= 0;
}

bool GeoclueDaemon::Write(const std::string& lines) {
  std::size_t done = 0;
  while (done < lines.size()) {
    const ssize_t n = send(reader_.get(), lines.data() + done, lines.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string GeoclueDaemon::Log() const {
  std::string all;
  for (const char* name : {"geoclue.log", "agent.log"}) {
    std::ifstream in(dir_.File(name));
    all += std::string("--- ") + name + "\n" +
           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}
