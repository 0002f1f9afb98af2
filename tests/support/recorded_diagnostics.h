// The main-dialog fixture with the platform's diagnostic lines of each test recorded, in the
// order they were reported from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "support/main_dialog_fixture.h"

inline std::mutex diagnosticsLock;
inline std::vector<std::string> diagnostics;

inline void RecordDiagnostic(const char* line) {
  std::lock_guard lock(diagnosticsLock);
  diagnostics.emplace_back(line);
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
