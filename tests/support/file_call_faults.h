// The file-call seam in a test's hands: records every call in order, fails the n-th call of a
// kind with an errno, makes the n-th write short. One at a time; removed when it goes.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/file_calls.h"

class FileCallFaults {
 public:
  FileCallFaults() { SetFileCallHook(&Hook); }
  ~FileCallFaults() {
    SetFileCallHook(nullptr);
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.counts.clear();
    s.failures.clear();
    s.shortWrites.clear();
  }
  FileCallFaults(const FileCallFaults&) = delete;
  FileCallFaults& operator=(const FileCallFaults&) = delete;

  // The nth call (from 1) of the kind fails with error, and so does every later one when
  // onward.
  void Fail(FileCall call, int nth, int error, bool onward = false) {
    std::lock_guard lock(State().mutex);
    State().failures[call] = {nth, error, onward};
  }
  // The nth write writes at most size bytes (at least 1).
  void Shorten(int nth, std::size_t size) {
    std::lock_guard lock(State().mutex);
    State().shortWrites[nth] = size;
  }
  std::vector<FileCall> Calls() const {
    std::lock_guard lock(State().mutex);
    return State().calls;
  }
  int Count(FileCall call) const {
    std::lock_guard lock(State().mutex);
    return State().counts[call];
  }

 private:
  struct Failure {
    int nth = 0, error = 0;
    bool onward = false;
  };
  struct Shared {
    std::mutex mutex;
    std::vector<FileCall> calls;
    std::map<FileCall, int> counts;
    std::map<FileCall, Failure> failures;
    std::map<int, std::size_t> shortWrites;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  static int Hook(FileCall call, std::size_t& size) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.push_back(call);
    const int n = ++s.counts[call];
    if (const auto f = s.failures.find(call);
        f != s.failures.end() && (n == f->second.nth || (f->second.onward && n > f->second.nth))) {
      return f->second.error;
    }
    if (call == FileCall::Write) {
      if (const auto w = s.shortWrites.find(n); w != s.shortWrites.end() && w->second < size) {
        size = w->second > 0 ? w->second : 1;
      }
    }
    return 0;
  }
};
