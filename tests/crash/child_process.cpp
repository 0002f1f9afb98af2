/*
 * Runs a program as a child process, collects its standard output through a pipe and reaps it.
 * Reads happen only inside calls that wait for output, and what they get piles up in one buffer,
 * so a later search also sees earlier text. Once the child has been reaped, a flag stops further
 * signals and waits, since its process id may then belong to another process.
 */
#include "crash/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/exec_args.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& variables,
                           const std::string& errorFile) {
  // Everything the child needs is made before fork, so that it calls nothing but execve.
  std::vector<std::string> args = argv, env = EnvironmentWith(variables);
  std::vector<char*> argp = Pointers(args), envp = Pointers(env);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The kernel kills the child when its parent goes. A parent that ended before this call sends
    // no such signal, hence the parent id check next.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // The copy made by dup2 lacks close-on-exec, so it survives execve while the pipe's own
    // descriptors close.
    dup2(pipeFds[1], 1);
    if (error >= 0) dup2(error, 2);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  // While the parent held this write end, reads would never reach end of file.
  close(pipeFds[1]);
  if (error >= 0) close(error);
  out_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !Ended()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

// One read of standard output, waiting until the deadline; false at its end or the deadline.
bool ChildProcess::ReadSome(SteadyClock::time_point deadline) {
  // Rounded up, so 0.4 ms left polls for 1 ms instead of counting as expired.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  if (out_ < 0 || left <= 0) return false;
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char chunk[4096];
  const ssize_t n = read(out_, chunk, sizeof chunk);
  if (n <= 0) return false;
  output_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds bound) {
  const auto deadline = SteadyClock::now() + bound;
  while (output_.find(text) == std::string::npos) {
    if (!ReadSome(deadline)) return output_.find(text) != std::string::npos;
  }
  return true;
}

const std::string& ChildProcess::AllOutput(std::chrono::milliseconds bound) {
  const auto deadline = SteadyClock::now() + bound;
  while (ReadSome(deadline)) {
  }
  return output_;
}

bool ChildProcess::Ended() {
  if (!ended_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && !ended_) kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds bound) {
  if (pid_ <= 0 || Ended()) return status_;
  // A process descriptor turns readable when the process ends.
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  pollfd p{pidFd, POLLIN, 0};
  // A child still running at the bound is killed, so the blocking waitpid below can finish.
  if (pidFd < 0 || poll(&p, 1, static_cast<int>(bound.count())) != 1) kill(pid_, SIGKILL);
  if (pidFd >= 0) close(pidFd);
  waitpid(pid_, &status_, 0);
  ended_ = true;
  return status_;
}

int RunToEnd(const std::vector<std::string>& argv, const std::string& errorFile,
             std::string& output) {
  ChildProcess child(argv, {}, errorFile);
  // Output is drained before the wait, as a child blocked on a full pipe would never exit.
  output = child.AllOutput(std::chrono::seconds(30));
  const int status = child.Wait(std::chrono::seconds(30));
  // Death by a signal, the kill on timeout included, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
