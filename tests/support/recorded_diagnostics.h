// The main-dialog fixture with the platform's diagnostic lines of each test recorded, in the
// order they were reported from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "support/main_dialog_fixture.h"

inline std::mutex diagnosticsLock;
inline std::vector<std::string> diagnostics;
inline std::condition_variable diagnosticsAdded;

inline void RecordDiagnostic(const char* line) {
  {
    std::lock_guard lock(diagnosticsLock);
    diagnostics.emplace_back(line);
  }
  diagnosticsAdded.notify_all();
}

// Until a line that begins with `start` has been reported (bounded, so that a failing test
// cannot hang); for lines that a thread of their own reports.
inline bool WaitForDiagnostic(const std::string& start) {
  std::unique_lock lock(diagnosticsLock);
  return diagnosticsAdded.wait_for(lock, std::chrono::seconds(10), [&] {
    for (const std::string& line : diagnostics) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  });
}

class RecordedDiagnosticsFixture : public MainDialogFixture {
 protected:
  void SetUp() override {
    MainDialogFixture::SetUp();
    diagnostics.clear();
    SetDiagnosticSink(RecordDiagnostic);
  }
  void TearDown() override {
    MainDialogFixture::TearDown();
    SetDiagnosticSink(nullptr);
  }
};
