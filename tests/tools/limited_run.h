// Runs a program in a child with resource limits: address space, processor seconds and file
// size, so that a program that would grow or loop without end is stopped by a limit (a
// limit, not a timing) and the test sees how it ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

struct Limits {
  rlim_t addressSpace = RLIM_INFINITY;  // bytes
  rlim_t cpuSeconds = RLIM_INFINITY;
  rlim_t fileSize = RLIM_INFINITY;  // bytes
};

struct LimitedResult {
  int status = -1;  // the exit status, -1 when a signal ended it
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out, err;
};

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space; under them no
// address-space limit can be set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceLimits = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAddressSpaceLimits = false;
#else
constexpr bool kAddressSpaceLimits = true;
#endif
#else
constexpr bool kAddressSpaceLimits = true;
#endif

inline LimitedResult RunLimited(const std::vector<std::string>& command, const std::string& folder,
                                const Limits& limits) {
  const std::string out = folder + "/stdout", err = folder + "/stderr";
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
    const rlimit space{limits.addressSpace, limits.addressSpace};
    const rlimit cpu{limits.cpuSeconds,
                     limits.cpuSeconds == RLIM_INFINITY ? RLIM_INFINITY : limits.cpuSeconds + 2};
    const rlimit size{limits.fileSize, limits.fileSize};
    if ((kAddressSpaceLimits && setrlimit(RLIMIT_AS, &space) != 0) ||
        setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_FSIZE, &size) != 0) {
      _exit(127);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  LimitedResult r;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  }
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}
