// A program that the kill test runs: its standard output read through a pipe, its standard
// error kept in a file, the given variables added to the environment. It dies with the test
// (or is killed on the way out) so that nothing of it outlives a failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& variables,
               const std::string& errorFile);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads standard output until it holds the text; false at its end or after the bound.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds bound);
  // Reads standard output to its end (bounded) and returns all of it.
  const std::string& AllOutput(std::chrono::milliseconds bound);
  // Whether it has ended, without waiting.
  bool Ended();
  void Signal(int signal) const;
  // Waits for the end, killing it after the bound; the wait status.
  int Wait(std::chrono::milliseconds bound);

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string output_;
};

// Runs the program to its end (bounded) and returns its exit code, -1 if it did not exit by
// itself; its standard output into output.
int RunToEnd(const std::vector<std::string>& argv, const std::string& errorFile,
             std::string& output);
