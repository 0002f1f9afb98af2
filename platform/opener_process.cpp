#include "platform/opener_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

extern char** environ;

namespace {

// A descriptor that becomes readable when the child ends: the wait is on it, bounded.
UniqueFd ChildDescriptor(pid_t child) {
  return UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
}

std::string Describe(const char* program, int status) {
  if (WIFEXITED(status)) {
    return std::string(program) + " ended with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return std::string(program) + " was ended by signal " + std::to_string(WTERMSIG(status));
  }
  return std::string(program) + " failed";
}

}  // namespace

bool RunOpener(const char* program, const char* path, std::chrono::milliseconds patience,
               std::string* why) {
  // A relative path that begins with "-" would be read as an option.
  const std::string file = path[0] == '-' ? std::string("./") + path : std::string(path);
  std::string name = program;
  char* argv[] = {name.data(), const_cast<char*>(file.c_str()), nullptr};
  // The opener and the app it starts get the signals as a new program has them: this one
  // ignores SIGXFSZ for itself, and an ignore or a mask would be inherited.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  const int started = posix_spawnp(&child, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) {
    *why = std::string("cannot start ") + program + ": " + std::strerror(started);
    return false;
  }
  const UniqueFd ended = ChildDescriptor(child);
  pollfd ready{ended.get(), POLLIN, 0};
  int polled = -1;
  if (ended) {
    do {
      polled = poll(&ready, 1, static_cast<int>(patience.count()));
    } while (polled < 0 && errno == EINTR);
  }
  if (polled <= 0) {
    // Still running (or no way to wait on it): handed over; someone must reap it.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    *why = std::string("cannot wait for ") + program + ": " + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *why = Describe(program, status);
  return false;
}
