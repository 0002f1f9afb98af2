/*
 * Runs gpsfake under timeout(1) as a child process and lets a test wait for its gpsd, stop it and
 * read its messages. The constructor takes a port, forks, then polls until that gpsd accepts a
 * connection, cleaning up before another try. The child leads its own process group, by which
 * FindGpsd recognises the right gpsd and by which leftovers are killed. child_ is positive only
 * while a child is still to be reaped: the paths that reap it set it to -1, so that no later call
 * signals a reused pid.
 */
#include "e2e/gpsfake.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "support/exec_args.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kPollSlice = std::chrono::milliseconds(20);
constexpr int kStartAttempts = 3;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Gives a connected socket that the caller must close, or -1.
int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

// The program's full path, found before fork so that the child calls nothing but execve.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    // The last entry has no colon, and substr up to npos has taken all of it. A program not found
    // comes back as its bare name.
    if (colon == std::string_view::npos) return name;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

// Binding to port 0 makes the kernel choose, and getsockname tells which. The socket is closed
// before returning, so the port is not reserved; 0 means failure.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

GpsFake::GpsFake(const std::string& fixture, const Options& options) {
  // A port handed out as free may be taken by the time gpsd binds it: then try another.
  for (int attempt = 0; attempt < kStartAttempts && !ready_; ++attempt) {
    port_ = options.port != 0 ? options.port : FreeLoopbackPort();
    ready_ = Start(fixture, options) && WaitUntilListening(std::chrono::seconds(20));
    if (!ready_) Kill();
    // A caller that names a port needs that very one, so there is no second try.
    if (options.port != 0) break;
  }
}

GpsFake::~GpsFake() { Kill(); }

void GpsFake::Kill() {
  if (child_ > 0 && !StopGpsd(std::chrono::seconds(5))) {
    // The negative pid addresses the whole group, gpsd included.
    kill(-child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
}

bool GpsFake::Start(const std::string& fixture, const Options& options) {
  std::vector<std::string> args = {FindProgram("timeout"),
                                   "-k",
                                   "5",
                                   std::to_string(options.lifeSeconds),
                                   "gpsfake",
                                   "-q",
                                   "-n",
                                   "-c",
                                   options.cycle,
                                   "-W",
                                   std::to_string(options.lingerSeconds),
                                   "-P",
                                   std::to_string(port_),
                                   fixture};
  // Position 6 is just after "-q". It must stay behind "gpsfake" at index 4, or timeout(1) would
  // take the option for its own.
  if (options.once) args.insert(args.begin() + 6, "-1");
  std::vector<std::string> env =
      EnvironmentWith({"TMPDIR=" + dir_.path(), "XDG_RUNTIME_DIR=" + dir_.path()});
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  // Appending keeps the output of earlier attempts. The copies dup2 makes do not inherit
  // O_CLOEXEC, so the output stays open across execve.
  const int log =
      open(dir_.File("gpsfake.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = getpid();
  child_ = fork();
  if (child_ == 0) {
    // Its own process group, so that whatever is left can be killed at once; and a SIGTERM
    // (which timeout(1) passes on to the group) should this test die without cleaning up.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before the prctl sends no signal any more; a changed parent pid reveals
    // that.
    if (getppid() != parent) _exit(127);
    dup2(nothing, 0);
    dup2(log, 1);
    dup2(log, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Done on both sides of the fork, so that the group exists whichever process runs first.
  if (child_ > 0) setpgid(child_, child_);
  close(log);
  close(nothing);
  return child_ > 0;
}

bool GpsFake::WaitUntilListening(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (SteadyClock::now() < deadline) {
    // Nonzero means that the child has ended, and is now reaped, or cannot be waited for.
    if (waitpid(child_, nullptr, WNOHANG) != 0) {
      child_ = -1;
      return false;
    }
    // Ours only when our own gpsd is up: another test's gpsd may hold a port we were given.
    const int fd = FindGpsd() > 0 ? ConnectLoopback(port_) : -1;
    if (fd >= 0) {
      close(fd);
      // Asked again because a gpsd that failed to bind may have been seen just before it quit,
      // while another one answered.
      return FindGpsd() > 0;
    }
    std::this_thread::sleep_for(kPollSlice);
  }
  return false;
}

// The gpsd that gpsfake started: the process named gpsd in our child's process group.
pid_t GpsFake::FindGpsd() const {
  if (child_ <= 0) return -1;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    // Names that are not numbers give 0 and are skipped.
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name may itself hold parentheses, hence the last closing one. From "812 (gpsd) S 810
    // 800" come state S, parent 810 and group 800.
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    int parentPid = 0, group = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parentPid, &group) != 3) {
      continue;
    }
    // A zombie keeps its entry until it is reaped, but serves nobody.
    if (stat.substr(open + 1, close - open - 1) == "gpsd" && group == child_ && state != 'Z') {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

// True at once when no child is left. With no gpsd found it sends nothing and just waits for the
// child to end.
bool GpsFake::StopGpsd(std::chrono::milliseconds timeout) {
  if (child_ <= 0) return true;
  const pid_t gpsd = FindGpsd();
  if (gpsd > 0) kill(gpsd, SIGTERM);
  return WaitForExit(timeout);
}

bool GpsFake::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    if (waitpid(child_, nullptr, WNOHANG) == child_) {
      kill(-child_, SIGKILL);  // anything of the group still there
      child_ = -1;
      return true;
    }
    // On a timeout child_ stays set, so that Kill can still force the end.
    if (SteadyClock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollSlice);
  }
}

std::string GpsFake::Log() const { return ReadFile(dir_.File("gpsfake.log")); }

GpsdWatcher::GpsdWatcher(int port) : fd_(ConnectLoopback(port)) {
  static const std::string kWatch = "?WATCH={\"enable\":true,\"json\":true};\n";
  if (fd_ >= 0 && write(fd_, kWatch.data(), kWatch.size()) != static_cast<ssize_t>(kWatch.size())) {
    close(fd_);
    fd_ = -1;
  }
}

GpsdWatcher::~GpsdWatcher() {
  if (fd_ >= 0) close(fd_);
}

bool GpsdWatcher::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      const bool found = pending_.substr(0, end).find(text) != std::string::npos;
      // Lines are used up as they are searched, the matching one too; those after it stay for the
      // next call.
      pending_.erase(0, end + 1);
      if (found) return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    // Checked after the buffered lines, so a message already received counts even with no time
    // left.
    if (fd_ < 0 || left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the remaining time decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
}
